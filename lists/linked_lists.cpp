#include "lists/linked_lists.h"

#include <memory>

#include "browse/browse_dialog.h"
#include "browse/table_browser.h"
#include "db/parameters.h"
#include "lists/list_browser.h"
#include "lists/master_detail.h"
#include "platform/user_io.h"
#include "rtl/utf8.h"

namespace kerto {
namespace {


}  // namespace

void LinkedListsDialog::onInit(Dialog& dialog) {
    for (size_t i = 0; i < browsers_.size() && i < std::size(kLinkedGrids); ++i) {
        bindBrowser(dialog, kLinkedGrids[i], *browsers_[i]);
        dialog.setText(kLinkedBoxes[i], browsers_[i]->caption);
    }
    const TableBrowser& first = *browsers_.front();
    // With four lists the first is only a choice of groups: the second names the dialog.
    const TableBrowser& named = browsers_.size() >= 4 ? *browsers_[1] : first;
    dialog.setTitle(std::string(cutChars(named.caption, 63)));
    for (const ButtonKey& b : kBrowseButtons) {
        const bool allowed =
            b.right < 0 ? first.findAllowed : first.rights[static_cast<size_t>(b.right)] == 'I';
        if (!allowed) dialog.setEnabled(b.id, false);
    }
    if (!first.exitAllowed) dialog.setEnabled(kLinkedExit, false);
    // The details follow the first list once the dialog shows, not while it is being built.
    dialog.post(kLinkedFirstRowChange);
}

void LinkedListsDialog::onPosted(Dialog& dialog, int message) {
    if (message != kLinkedFirstRowChange) return;
    browsers_.front()->propagateRowChange();
    for (int grid : kLinkedGrids) {
        dialog.setVisible(grid, false);
        dialog.setVisible(grid, true);
    }
    dialog.setFocus(kLinkedGrids[0]);
}

bool LinkedListsDialog::onCommand(Dialog& dialog, int id) {
    for (const ButtonKey& b : kBrowseButtons) {
        if (b.id != id) continue;
        TableBrowser& first = *browsers_.front();
        first.runAction(b.key);
        // What the action changed shows in the details as well.
        first.propagateRowChange();
        dialog.setFocus(kLinkedGrids[0]);
        return true;
    }
    if (id == kLinkedExit) {
        dialog.end(0);
        return true;
    }
    return false;
}

void LinkedListsDialog::onClose(Dialog&) {
    for (TableBrowser* b : browsers_) b->dialog = nullptr;
}

std::string noQueryRightMessage(const std::string& code) {
    return "Nincs jogosultsága a(z) " + code + " lista megtekintéséhez.";
}

int openLinkedLists(Connection& connection, LockFile& locks, const SystemParameters& parameters,
                    const std::string& rights, const std::vector<std::string>& codes,
                    const std::string& templateName) {
    if (codes.empty()) return 0;
    if (!dialogTemplateExists(templateName)) {
        userIo().message(kMessageTitle, missingTemplateMessage(templateName));
        return 0;
    }
    std::vector<std::unique_ptr<TableBrowser>> built;
    for (size_t i = 0; i < codes.size(); ++i) {
        std::string own = rights;  // every list starts from the caller's rights
        const bool detail = i > 0;
        auto b = openListBrowser(connection, own, codes[i], detail, nullptr, true, parameters.user);
        if (!b) {
            // A missing definition has been named already; a missing right is named here.
            if (own.size() > kRightQuery && own[kRightQuery] != 'I')
                userIo().message(kMessageTitle, noQueryRightMessage(codes[i]));
            return 0;  // the lists built so far go with `built`
        }
        // The lists' document and record actions post through these.
        b->locks = &locks;
        b->parameters = &parameters;
        built.push_back(std::move(b));
    }
    std::vector<TableBrowser*> chain;
    for (auto& b : built) chain.push_back(b.get());
    linkBrowsers(chain);
    LinkedListsDialog events(chain);
    return runDialog(templateName, events) < 0 ? 0 : 1;
}

}  // namespace kerto
