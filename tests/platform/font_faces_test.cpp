/*
 * Checks that font faces are mapped to the faces that replace them, and that a dialog applies this
 * mapping when a control's font is set. The first test feeds names straight to substituteFontFace.
 * The second builds a QtDialog around a label named c101, binds it, and reads back both the
 * requested family and the family that font matching actually chose.
 */
#include "platform/font_faces.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QLabel>
#include <utility>

#include "platform/qt/qt_dialog.h"

namespace kerto {
namespace {

TEST(FontFaces, FacesOfTheParametersAreReplaced) {
    struct Case {
        const char* face;
        const char* used;
    } cases[] = {
        {"Terminal", "DejaVu Sans Mono"},         {"terminal", "DejaVu Sans Mono"},
        {"Courier New", "Liberation Mono"},       {" Courier ", "Liberation Mono"},
        {"COURIER NEW", "Liberation Mono"},       {"DejaVu Serif", "DejaVu Serif"},
        {"Courier New Bold", "Courier New Bold"}, {"", ""},
    };
    // Matching ignores case and surrounding spaces. A longer name that only starts with a known
    // face comes back unchanged, and so does an empty name.
    for (const Case& c : cases) EXPECT_EQ(substituteFontFace(c.face), c.used) << c.face;
}

TEST(FontFaces, ADialogSetsTheFaceThatStandsIn) {
    DialogEvents events;
    QtDialog dialog(events);
    auto* label = new QLabel(dialog.window());
    // bindControls picks the label up as control 101 by this name, so the label must be created
    // and named before that call.
    label->setObjectName("c101");
    dialog.bindControls();
    dialog.setFont(101, FontSpec{"Terminal", 400, 15, false});
    EXPECT_EQ(label->font().family().toStdString(), "DejaVu Sans Mono");
    EXPECT_EQ(label->font().pixelSize(), 15);
    // The faces that stand in are installed (scripts/packages.sh): the text is drawn in them.
    for (const auto& [face, drawn] :
         {std::pair{"Terminal", "DejaVu Sans Mono"}, std::pair{"Courier New", "Liberation Mono"}}) {
        dialog.setFont(101, FontSpec{face, 400, 15, false});
        // QFontInfo reports the face that font matching resolved, which differs from the requested
        // family when that face is not installed.
        EXPECT_EQ(QFontInfo(label->font()).family().toStdString(), drawn) << face;
        EXPECT_TRUE(QFontInfo(label->font()).fixedPitch()) << face;
    }
}

}  // namespace
}  // namespace kerto
