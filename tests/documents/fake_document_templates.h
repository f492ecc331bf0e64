// The controls of the receipt line entry and the receipt header form as the fake dialog system
// offers them, for the tests of the document dialogs.
#pragma once

#include <vector>

#include "documents/receipt_dialogs.h"
#include "forms/form.h"
#include "tests/support/fake_dialog.h"

namespace kerto::test {

// Labels stand for the texts the dialog only shows, edits for the fields typed into. There is one
// list table, and the two buttons carry the captions the dialog looks for.
inline std::vector<FakeControlDef> receiptLineControls() {
    return {
        {kLinePriceLabelId, ControlKind::Label, ""}, {kLineWarehouseId, ControlKind::Edit, ""},
        {kLineItemId, ControlKind::Edit, ""},        {kLineNameId, ControlKind::Label, ""},
        {kLineQuantityId, ControlKind::Edit, ""},    {kLineUnitId, ControlKind::Label, ""},
        {kLinePriceId, ControlKind::Edit, ""},       {kLineValueId, ControlKind::Edit, ""},
        {kLineListId, ControlKind::Table, ""},       {kLineMessageId, ControlKind::Label, ""},
        {kLineSaveId, ControlKind::Button, "&Ment"}, {kLineExitId, ControlKind::Button, "&Kilép"}};
}

// Every header edit gets a label whose id is the edit's id minus 100. The three name and message
// labels and the two buttons are added once after the loop.
inline std::vector<FakeControlDef> receiptHeaderControls() {
    std::vector<FakeControlDef> controls;
    for (int id : {kHeaderNumberId, kHeaderReferenceId, kHeaderPartnerId, kHeaderPaymentId,
                   kHeaderDateId, kHeaderPerformanceId, kHeaderDueId, kHeaderRemarkId, kHeaderNetId,
                   kHeaderVatId, kHeaderGrossId}) {
        controls.push_back({id - 100, ControlKind::Label, ""});
        controls.push_back({id, ControlKind::Edit, ""});
    }
    controls.push_back({kHeaderPartnerNameId, ControlKind::Label, ""});
    controls.push_back({kHeaderPaymentNameId, ControlKind::Label, ""});
    controls.push_back({kMessageLine, ControlKind::Label, ""});
    controls.push_back({kHeaderNextId, ControlKind::Button, "&Tovább"});
    // The exit button has the bare id 502, the same id the closing form's template in the
    // inventory tests uses for "&Kilép".
    controls.push_back({502, ControlKind::Button, "&Kilép"});
    return controls;
}

}  // namespace kerto::test
