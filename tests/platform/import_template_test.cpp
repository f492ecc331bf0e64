// The issue import's template has the controls its form addresses, with the lengths of the
// columns they fill.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <string>

#include "platform/qt/qt_dialog.h"
#include "platform/qt/qt_dialog_system.h"
#include "tests/platform/dialog_recorder.h"

namespace kerto::test {
namespace {

TEST(ImportTemplate, IssueImportHasItsFieldsAndButtons) {
    // Both widths run, so the check covers the template taken at 800 and the one taken for a wider
    // screen.
    for (int width : {800, 1024}) {
        QtDialogSystem system([width] { return width; });
        DialogRecorder events;
        std::unique_ptr<QtDialog> dialog = system.load("KIAD_IMPORT", events);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->window()->windowTitle().toStdString(), "Navision - Kiadás import");
        // Each field pairs a label id with its edit id and the length the edit must cut its text
        // to.
        const struct {
            int label, edit;
            const char* caption;
            int length;
        } fields[] = {{118, 218, "Hivatkozási szám", 20},
                      {103, 203, "Raktár", 4},
                      {108, 208, "Költségviselő", 8}};
        for (const auto& f : fields) {
            SCOPED_TRACE(f.caption);
            auto* label = qobject_cast<QLabel*>(dialog->control(f.label));
            auto* edit = qobject_cast<QLineEdit*>(dialog->control(f.edit));
            ASSERT_NE(label, nullptr);
            ASSERT_NE(edit, nullptr);
            EXPECT_EQ(label->text().toStdString(), f.caption);
            // Thirty nines is longer than any length here, so reading back exactly f.length of
            // them (20 for edit 218) shows that the edit's limit comes from the template.
            dialog->setText(f.edit, std::string(30, '9'));
            EXPECT_EQ(dialog->text(f.edit), std::string(static_cast<size_t>(f.length), '9'));
        }
        // Control 701 must be a label, and 501 and 502 push buttons, in both sizes.
        EXPECT_NE(qobject_cast<QLabel*>(dialog->control(701)), nullptr);
        for (int id : {501, 502})
            EXPECT_NE(qobject_cast<QPushButton*>(dialog->control(id)), nullptr);
    }
}

}  // namespace
}  // namespace kerto::test
