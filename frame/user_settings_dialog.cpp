/*
 * The user settings dialog. userSettingsFunction settles who is calling, and userSettingsDialog
 * settles whose row is edited: a caller whose fitted rights equal kAllRights picks any user
 * through the sys03 lookup, and anyone else edits their own row. userSettingsDialog then reads the
 * sys03 row, the rights rows and the printer, port and language lists, and runs the template with
 * UserSettingsEvents. That events object fills the controls from the record and enables them by
 * the caller's five-character rights. It keeps rows_ in step with the rights grid, and on save
 * gathers every control into a UserSave for saveUserSettings, closing with 1 only when the save
 * succeeded.
 */
#include "frame/user_settings_dialog.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "browse/lookup.h"
#include "db/parameters.h"
#include "dict/dictionary.h"
#include "frame/login.h"
#include "frame/user_settings.h"
#include "frame/users.h"
#include "platform/computer_name.h"
#include "platform/dialog.h"
#include "platform/user_io.h"
#include "rtl/format.h"
#include "rtl/hun_text.h"
#include "rtl/named_values.h"
#include "rtl/utf8.h"

namespace kerto {
namespace {

// Index order is the order of the rights characters: 0 append, 1 modify, 2 delete, 3 query, 4
// list. With append and query checked, kUdSetRights builds "INNIN".
constexpr int kRightsChecks[] = {kUdAppend, kUdModify, kUdDelete, kUdQuery, kUdList};
// Everything the modify right opens besides the rights grid, the identifier and the computer.
constexpr int kEditControls[] = {
    kUdName,
    kUdPassword,
    kUdConfirmation,
    kUdWorkDirectory,
    kUdSaveDirectory,
    kUdDatabaseDirectory,
    kUdPostingDirectory,
    kUdStyleDirectory,
    kUdStyle,
    kUdLanguage,
    kUdPrintDc,
    kUdPrintText,
    kUdChoosePosting,
    kUdChooseWork,
    kUdChooseSave,
    kUdChooseDatabase,
    kUdChooseStyle,
    kUdSave,
};
// Only an administrator may use these, so applyEnabling switches them all together.
constexpr int kRightsControls[] = {kUdRights, kUdSetRights, kUdAppend, kUdModify,
                                   kUdDelete, kUdQuery,     kUdList};
// Text printing only.
constexpr int kTextModeControls[] = {kUdPrinter, kUdPort, kUdConversion};

// An edit's limit is the defined length of its sys03 field. The result is 0 when the column is
// missing from the table definition.
int columnWidth(const char* column) {
    const int index = fieldIndex(kSys03, column);
    return index < 0 ? 0 : static_cast<int>(fieldLength(tableDef(kSys03)->fields[index]));
}

// Builds the cells in the order of the grid columns set in onInit: caption, one cell per rights
// character, command, path code. A five-character rights string yields the eight cells.
std::vector<std::string> rowTexts(const RightsRow& row) {
    std::vector<std::string> texts = {row.caption};
    for (char c : row.rights) texts.emplace_back(1, c);
    texts.push_back(std::to_string(row.command));
    texts.push_back(row.code);
    return texts;
}

// Fills a list and selects the value; a stored value the list lacks is added, so that saving
// does not lose it.
void fillList(Dialog& dialog, int id, std::vector<std::string> items, const std::string& value) {
    // With items {"A","B"} and value "C" the list becomes {"A","B","C"} and index 2 is selected.
    // An empty value is never added and selects -1.
    if (!value.empty() && std::find(items.begin(), items.end(), value) == items.end())
        items.push_back(value);
    dialog.setItems(id, items);
    const auto at = std::find(items.begin(), items.end(), value);
    dialog.setCurrentItem(id, at == items.end() ? -1 : static_cast<int>(at - items.begin()));
}

// Links a folder button to the edit it fills; onCommand finds the pressed id in kDirectoryChoices.
struct DirectoryChoice {
    int button;
    int edit;
};
constexpr DirectoryChoice kDirectoryChoices[] = {
    {kUdChoosePosting, kUdPostingDirectory}, {kUdChooseWork, kUdWorkDirectory},
    {kUdChooseSave, kUdSaveDirectory},       {kUdChooseDatabase, kUdDatabaseDirectory},
    {kUdChooseStyle, kUdStyleDirectory},
};

class UserSettingsEvents : public DialogEvents {
  public:
    struct Lists {
        std::vector<std::string> printers;
        std::vector<std::string> ports;
        std::vector<std::string> languages;
    };

    // The caller's rights are stored after fitChars(…, 5), the same form userSettingsDialog
    // compares with kAllRights. mayModify and applyEnabling read single characters of this string.
    UserSettingsEvents(Connection& connection, LockFile& locks, std::string caller,
                       std::string rights, UserRecord record, std::vector<RightsRow> rows,
                       Lists lists)
        : connection_(connection),
          locks_(locks),
          caller_(std::move(caller)),
          rights_(fitChars(rights, 5)),
          record_(std::move(record)),
          rows_(std::move(rows)),
          lists_(std::move(lists)) {}

    // fill must run before applyEnabling, because applyEnabling reads the text-print check that
    // fill sets.
    void onInit(Dialog& dialog) override {
        dialog.setTitle(kUserSettingsTitle);
        setLimits(dialog);
        setToolTips(dialog);
        fill(dialog);
        dialog.setColumns(kUdRights, {{"Program", 150},
                                      {"Felvitel", 40},
                                      {"Módosítás", 40},
                                      {"Törlés", 40},
                                      {"Lekérdezés", 40},
                                      {"Listázás", 40},
                                      {"Azonosító", 80},
                                      {"DOS-os azonosító", 80}});
        std::vector<std::vector<std::string>> texts;
        for (const RightsRow& row : rows_) texts.push_back(rowTexts(row));
        dialog.setRows(kUdRights, texts);
        applyEnabling(dialog);
        // A user without a sys03 row starts at the identifier, which still has to be typed. An
        // existing user starts at the name.
        dialog.setFocus(record_.exists ? kUdName : kUdIdentifier);
    }

    // Returns true for every id it handles, including each folder button; anything else returns
    // false.
    bool onCommand(Dialog& dialog, int id) override {
        switch (id) {
            case kUdSave:
                save(dialog);
                return true;
            case kUdClose:
                dialog.end(0);
                return true;
            case kUdPrintDc:
            case kUdPrintText:
                // Set both, as a radio group does, so the pair never reads as neither.
                dialog.setChecked(kUdPrintDc, id == kUdPrintDc);
                dialog.setChecked(kUdPrintText, id == kUdPrintText);
                applyEnabling(dialog);
                return true;
            // Every selected grid row receives the five checkbox states as one rights string.
            case kUdSetRights: {
                std::string rights;
                for (int check : kRightsChecks) rights += dialog.isChecked(check) ? 'I' : 'N';
                setSelectedRights(dialog, rights);
                return true;
            }
            // Clears the rights of the selected rows; its button also needs the delete right (see
            // applyEnabling).
            case kUdClearRights:
                setSelectedRights(dialog, "NNNNN");
                return true;
            default:
                break;
        }
        // An empty folder result, such as a cancelled chooser, leaves the edit unchanged. A new
        // style directory refills the style list at once.
        for (const DirectoryChoice& choice : kDirectoryChoices) {
            if (choice.button != id) continue;
            const std::string folder = folderDialog(kFolderChooserTitle);
            if (!folder.empty()) {
                dialog.setText(choice.edit, directoryWithSlash(folder));
                if (choice.edit == kUdStyleDirectory) refillStyles(dialog);
            }
            return true;
        }
        return false;
    }

    // A style directory typed by hand is read only when focus leaves the edit.
    void onFocusOut(Dialog& dialog, int id) override {
        if (id == kUdStyleDirectory) refillStyles(dialog);
    }

    void onClose(Dialog& dialog) override {
        // What was typed into the password fields does not outlive the dialog.
        dialog.setText(kUdPassword, "");
        dialog.setText(kUdConfirmation, "");
    }

  private:
    // Administrator means the whole fitted string equals kAllRights. mayModify looks only at the
    // second character, the modify right.
    bool administrator() const { return rights_ == kAllRights; }
    bool mayModify() const { return rights_[1] == 'I'; }

    void setLimits(Dialog& dialog) {
        dialog.setMaxLength(kUdIdentifier, 8);
        dialog.setMaxLength(kUdPassword, kPasswordTextLength);
        dialog.setMaxLength(kUdConfirmation, kPasswordTextLength);
        dialog.setMaxLength(kUdName, columnWidth("SYS03_03"));
        const std::pair<int, const char*> directories[] = {
            {kUdWorkDirectory, "SYS03_05"},     {kUdSaveDirectory, "SYS03_06"},
            {kUdDatabaseDirectory, "SYS03_07"}, {kUdPostingDirectory, "SYS03_12"},
            {kUdStyleDirectory, "SYS03_14"},
        };
        for (const auto& [id, column] : directories) dialog.setMaxLength(id, columnWidth(column));
        // The computer edit is limited by kComputerNameLength rather than by a sys03 column width.
        dialog.setMaxLength(kUdComputer, static_cast<int>(kComputerNameLength));
    }

    void setToolTips(Dialog& dialog) {
        // The password is hashed, so it may be long; an empty field keeps the stored one.
        dialog.setToolTip(kUdPassword, "Maximum 64 karakter. Üresen hagyva a jelszó nem változik.");
        dialog.setToolTip(
            kUdIdentifier,
            "Nagybetűs, maximum 8-karakter. Az adatbázis szerveren ugyanígy kell felvinni!");
        dialog.setToolTip(kUdPostingDirectory, "Főkönyvi feladások könyvtára.");
        dialog.setToolTip(kUdWorkDirectory,
                          "A program futása alatt létrejött egyéb fájlok, például szöveges "
                          "listák könyvtára.");
        dialog.setToolTip(kUdPrintDc, "Windows-os nyomtató használata.");
        dialog.setToolTip(kUdPrintText,
                          "Szöveges módú nyomtatás, a program direkt módon nyomtat az "
                          "LPTx-portra.");
        dialog.setToolTip(kUdComputer,
                          "Ha kitöltötten mented el, akkor csak azon a gépen enged bejelentkezni "
                          "amely gép neve rögzítve lett!");
    }

    void fill(Dialog& dialog) {
        const UserRecord& r = record_;
        dialog.setText(kUdIdentifier, r.id);
        dialog.setText(kUdName, r.name);
        // Passwords are stored hashed: the fields start empty and an empty one keeps the hash.
        dialog.setText(kUdPassword, "");
        dialog.setText(kUdConfirmation, "");
        dialog.setText(kUdWorkDirectory, r.workDirectory);
        dialog.setText(kUdSaveDirectory, r.saveDirectory);
        dialog.setText(kUdDatabaseDirectory, r.databaseDirectory);
        dialog.setText(kUdPostingDirectory, r.postingDirectory);
        dialog.setText(kUdStyleDirectory, r.styleDirectory);
        dialog.setChecked(kUdPrintDc, r.printMode == kPrintModeDc);
        // Any stored mode other than kPrintModeDc, a blank one included, shows as text printing.
        dialog.setChecked(kUdPrintText, r.printMode != kPrintModeDc);
        dialog.setChecked(kUdConversion, r.conversion);
        fillList(dialog, kUdPrinter, lists_.printers, r.printer);
        fillList(dialog, kUdPort, lists_.ports, r.port);
        // The style list comes from the stored style directory; fillList keeps the stored style
        // even when that directory lacks it.
        fillList(dialog, kUdStyle, styleChoices(r.styleDirectory, r.style), r.style);

        // This computer's name only as a hint: saved, it would bind the user to it.
        dialog.setVisible(kUdComputer, r.hasComputer);
        dialog.setVisible(kUdComputerLabel, r.hasComputer);
        dialog.setText(kUdComputer, r.computer);
        dialog.setPlaceholder(kUdComputer, computerName());

        dialog.setVisible(kUdLanguage, r.hasLanguage);
        dialog.setVisible(kUdLanguageLabel, r.hasLanguage);
        // The language list is filled only when the column exists and the control is shown.
        if (r.hasLanguage) fillList(dialog, kUdLanguage, lists_.languages, r.language);
    }

    // Runs at init and again on each print-mode click. Edit controls follow the modify right,
    // while the identifier, grid and computer follow administrator. Text-mode controls need both
    // modify and the text check, and Close stays enabled whatever the rights.
    void applyEnabling(Dialog& dialog) {
        const bool modify = mayModify();
        const bool administrator = this->administrator();
        for (int id : kEditControls) dialog.setEnabled(id, modify);
        // Only an "IIIII" caller reaches other users' rows, the rights and the computer binding.
        dialog.setEnabled(kUdIdentifier, administrator);
        for (int id : kRightsControls) dialog.setEnabled(id, administrator);
        // Clearing needs the delete right as well as administrator.
        dialog.setEnabled(kUdClearRights, administrator && rights_[2] == 'I');
        dialog.setEnabled(kUdComputer, administrator);
        const bool text = dialog.isChecked(kUdPrintText);
        for (int id : kTextModeControls) dialog.setEnabled(id, modify && text);
        dialog.setEnabled(kUdClose, true);
    }

    // The administrator check repeats what the disabled controls already enforce. A selected index
    // outside rows_ is skipped. rows_ is updated along with the grid, because save sends rows_,
    // not the grid's texts.
    void setSelectedRights(Dialog& dialog, const std::string& rights) {
        if (!administrator()) return;
        for (int index : dialog.selectedRows(kUdRights)) {
            if (index < 0 || index >= static_cast<int>(rows_.size())) continue;
            RightsRow& row = rows_[static_cast<std::size_t>(index)];
            row.rights = rights;
            dialog.setRowTexts(kUdRights, index, rowTexts(row));
        }
    }

    // The current style is kept: if the new directory lacks it, fillList adds it back and it stays
    // selected.
    void refillStyles(Dialog& dialog) {
        const std::string current = dialog.currentItemText(kUdStyle);
        fillList(dialog, kUdStyle, styleChoices(dialog.text(kUdStyleDirectory), current), current);
    }

    // Starts from record_, so exists, hasComputer and hasLanguage carry over unchanged. A
    // non-administrator keeps the stored identifier and computer, whatever the disabled edits
    // show.
    void save(Dialog& dialog) {
        UserSave save;
        save.caller = caller_;
        save.administrator = administrator();
        UserRecord& r = save.record;
        r = record_;
        // The identifier is trimmed and upper-cased with upperHu, the same form in which the
        // target was read.
        r.id = administrator() ? upperHu(trim(dialog.text(kUdIdentifier))) : record_.id;
        r.name = dialog.text(kUdName);
        r.workDirectory = dialog.text(kUdWorkDirectory);
        r.saveDirectory = dialog.text(kUdSaveDirectory);
        r.databaseDirectory = dialog.text(kUdDatabaseDirectory);
        r.postingDirectory = dialog.text(kUdPostingDirectory);
        r.styleDirectory = dialog.text(kUdStyleDirectory);
        r.style = dialog.currentItemText(kUdStyle);
        r.printMode = dialog.isChecked(kUdPrintText) ? kPrintModeText : kPrintModeDc;
        r.printer = dialog.currentItemText(kUdPrinter);
        r.port = dialog.currentItemText(kUdPort);
        r.conversion = dialog.isChecked(kUdConversion);
        if (administrator()) r.computer = dialog.text(kUdComputer);
        if (r.hasLanguage) r.language = dialog.currentItemText(kUdLanguage);
        save.rights = rows_;
        Secret password{dialog.text(kUdPassword)};
        Secret confirmation{dialog.text(kUdConfirmation)};
        save.password = password.text;
        save.confirmation = confirmation.text;

        std::string notice;
        // saveUserSettings returns 1 when saved and 0 after showing its own message.
        const int saved = saveUserSettings(connection_, locks_, save, notice);
        // The password copies in save are wiped whether or not the save succeeded.
        wipeSecret(save.password);
        wipeSecret(save.confirmation);
        // A refusal keeps the dialog open with everything as it was typed.
        if (!saved) return;
        // The notice, such as the statements for a database administrator, is shown only after a
        // successful save, just before the dialog ends with 1.
        if (!notice.empty()) userIo().message(kMessageTitle, notice);
        dialog.end(1);
    }

    Connection& connection_;
    LockFile& locks_;
    std::string caller_;
    std::string rights_;
    UserRecord record_;
    std::vector<RightsRow> rows_;
    Lists lists_;
};

}  // namespace

// Returns 0 without opening the dialog when the chosen user is blank, the chooser is empty, sys03
// cannot be read (readUserRecord -1) or the rights rows cannot be read. A missing row
// (readUserRecord 0) still opens the dialog for a new user. Otherwise it returns runDialog's
// result.
int userSettingsDialog(Connection& connection, LockFile& locks, const std::string& caller,
                       const std::string& rights, const UserChooser& chooseUser) {
    const std::string own = upperHu(trim(caller));
    std::string target = own;
    // Only here do rights choose between editing oneself and choosing a user; the events object
    // gets the same rights string.
    if (fitChars(rights, 5) == kAllRights) {
        target = chooseUser ? upperHu(trim(chooseUser())) : std::string();
        if (target.empty()) return 0;
    }
    UserRecord record;
    if (readUserRecord(connection, target, record) < 0) return 0;
    std::vector<RightsRow> rows;
    if (!readRightsRows(connection, target, rows)) return 0;
    UserSettingsEvents::Lists lists{printerNames(connection), printPorts(),
                                    languageCodes(connection)};
    UserSettingsEvents events(connection, locks, own, rights, std::move(record), std::move(rows),
                              std::move(lists));
    return runDialog(kUserSettingsTemplate, events);
}

// The user lookup: the identifier of the chosen row (its first column), empty when cancelled.
// Users may be deleted from it by a caller whose rights allow deleting.
std::string chooseUserToEdit(Connection& connection, const std::string& caller,
                             const std::string& rights) {
    // These rights are not passed through fitChars, so the length is checked before the third
    // character, the delete right, is read.
    const bool mayDelete = rights.size() > 2 && rights[2] == 'I';
    // The caller's identifier is handed to the lookup only when deleting is allowed; otherwise an
    // empty string goes in its place.
    return trim(openTableLookup(connection, kSys03, 1, false, "", mayDelete ? caller : ""));
}

// Arguments, command number and parameters other than the user are unused. A blank user falls back
// to parameters.user.
int userSettingsFunction(Connection& connection, LockFile& locks,
                         const SystemParameters& parameters, const std::string& user,
                         const std::string& rights, const std::string& /*arg1*/,
                         const std::string& /*arg2*/, int /*commandNumber*/) {
    const std::string caller = trim(user).empty() ? parameters.user : user;
    // The lambda captures connection, caller and rights by reference. It is called only inside
    // userSettingsDialog, while all three are still alive.
    const UserChooser choose = [&] { return chooseUserToEdit(connection, caller, rights); };
    // Any dialog result other than 1, such as a close or a refused start, becomes 0.
    return userSettingsDialog(connection, locks, caller, rights, choose) == 1 ? 1 : 0;
}

}  // namespace kerto
