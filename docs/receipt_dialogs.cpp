#include "docs/receipt_dialogs.h"

#include "docs/issue.h"
#include "docs/receipt_changes.h"
#include "platform/dialog.h"
#include "rtl/format.h"

namespace kerto {
namespace {

class ReceiptLineChange : public DialogEvents {
  public:
    ReceiptLineChange(Connection& connection, LockFile& locks, std::string number,
                      std::string position, std::string price, std::string quantity,
                      bool issue = false)
        : issue_(issue),
          connection_(connection),
          locks_(locks),
          number_(std::move(number)),
          position_(std::move(position)),
          price_(std::move(price)),
          quantity_(std::move(quantity)) {}

    void onInit(Dialog& d) override {
        d.setTitle(issue_ ? kIssueUpdateCaption : kReceiptUpdateCaption);
        d.setText(kUpdateNumberId, number_);
        d.setText(kUpdatePositionId, position_);
        d.setText(kUpdatePriceId, price_);
        d.setText(kUpdateQuantityId, quantity_);
        if (issue_) {
            // Only the quantity of an issue piece is changed here.
            for (int id : {kUpdateNumberId, kUpdatePositionId, kUpdatePriceId})
                d.setReadOnly(id, true);
            d.setFocus(kUpdateQuantityId);
        } else {
            d.setFocus(number_.empty() ? kUpdateNumberId : kUpdatePriceId);
        }
    }
    bool onCommand(Dialog& d, int id) override {
        if (id == kUpdateExitId) {
            d.end(0);
            return true;
        }
        if (id != kUpdateSaveId) return false;
        const int done = issue_ ? changeIssueQuantity(connection_, locks_, number_, position_,
                                                      trim(d.text(kUpdateQuantityId)))
                                : changeReceiptLine(
                                      connection_, locks_, trim(d.text(kUpdateNumberId)),
                                      trim(d.text(kUpdatePositionId)), trim(d.text(kUpdatePriceId)),
                                      trim(d.text(kUpdateQuantityId)));
        if (done) {
            changed_ = true;
            d.end(1);
        }
        return true;
    }
    bool changed() const { return changed_; }

  private:
    bool issue_;
    Connection& connection_;
    LockFile& locks_;
    std::string number_, position_, price_, quantity_;
    bool changed_ = false;
};

}  // namespace

int receiptLineChangeDialog(Connection& connection, LockFile& locks, const std::string& number,
                            const std::string& position, const std::string& price,
                            const std::string& quantity) {
    ReceiptLineChange events(connection, locks, number, position, price, quantity);
    runDialog(kReceiptUpdateTemplate, events);
    return events.changed() ? 1 : 0;
}

int issueQuantityChangeDialog(Connection& connection, LockFile& locks, const std::string& number,
                              const std::string& position, const std::string& price,
                              const std::string& quantity) {
    ReceiptLineChange events(connection, locks, number, position, price, quantity, true);
    runDialog(kReceiptUpdateTemplate, events);
    return events.changed() ? 1 : 0;
}

}  // namespace kerto
