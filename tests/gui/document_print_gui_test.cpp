// The templates of the document print on the real widgets (offscreen): the controls the dialogs
// address, their lengths and buttons; a picture of each for review.
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <memory>
#include <string>

#include "forms/form.h"
#include "platform/qt/qt_dialog.h"
#include "platform/qt/qt_dialog_system.h"
#include "reports/document_print.h"
#include "tests/platform/dialog_recorder.h"

namespace kerto::test {
namespace {

// Loads each document print template through QtDialogSystem and checks its object name, title,
// button texts and message line. It then shows the dialog and checks each field's label text and
// that each edit keeps exactly its length.
TEST(DocumentPrintTemplates, HoldTheFieldsOfTheNumberAndOfTheIssueRange) {
    QtDialogSystem system([] { return 1024; });
    const struct {
        const char* name;
        std::vector<std::tuple<int, int, const char*, int>> fields;  // label, edit, text, length
    } templates[] = {
        {kDocumentPrintTemplate, {{kNumberLabel, kNumberEdit, "Bizonylatszám", 6}}},
        {kIssueRangeTemplate,
         {{kFirstNumberLabel, kFirstNumberEdit, "Első bizonylatszám", 6},
          {kLastNumberLabel, kLastNumberEdit, "Utolsó bizonylatszám", 6},
          {kDateLabel, kDateEdit, "Bizonylat dátum", 10},
          {kCostBearerLabel, kCostBearerEdit, "Költségviselő", 8}}},
    };
    for (const auto& t : templates) {
        SCOPED_TRACE(t.name);
        // Each template gets a fresh recorder for its own events.
        DialogRecorder events;
        std::unique_ptr<QtDialog> dialog = system.load(t.name, events);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->window()->objectName().toStdString(), t.name);
        EXPECT_EQ(dialog->title(), kDocumentPrintTitle);
        EXPECT_EQ(dialog->text(kConfirmButton), "&Rendben");
        EXPECT_EQ(dialog->text(kCancelButton), "&Mégse");
        EXPECT_NE(qobject_cast<QLabel*>(dialog->control(kMessageLine)), nullptr);
        // start shows the dialog, and keys are sent only once the window is exposed.
        dialog->start();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog->window()));
        // Each field takes as many characters as its value has.
        for (const auto& [label, edit, text, length] : t.fields) {
            auto* l = qobject_cast<QLabel*>(dialog->control(label));
            auto* e = qobject_cast<QLineEdit*>(dialog->control(edit));
            ASSERT_TRUE(l && e) << text;
            EXPECT_EQ(l->text().toStdString(), text);
            dialog->setFocus(edit);
            // Three characters more than the length are typed, so a missing or larger limit shows
            // as a longer text. For example, the number field gets nine sevens and must keep six.
            QTest::keyClicks(e, QString(length + 3, QChar(u'7')));
            EXPECT_EQ(e->text(), QString(length, QChar(u'7'))) << text;
            // The edit is emptied again, so the saved picture shows the template blank.
            e->clear();
        }
        const QImage shot = dialog->window()->grab().toImage();
        // The picture goes to KERTO_PICTURE_DIR as template_ plus the template name plus .png.
        EXPECT_TRUE(shot.save(QString(KERTO_PICTURE_DIR) + "/template_" + t.name + ".png"));
        // end(0) closes the dialog before the next template is loaded.
        dialog->end(0);
    }
}

}  // namespace
}  // namespace kerto::test
