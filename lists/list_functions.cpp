/*
 * Menu functions that open lists by code. Each one splits its argument into codes separated by
 * semicolons and requires exactly the number it needs. It then opens either one browse dialog or a
 * chain of linked lists through openLinkedLists. A wrong count, an empty code or a missing
 * template ends with a message and 0; a dialog that ran returns 1.
 */
#include "lists/list_functions.h"

#include "browse/browse_dialog.h"
#include "browse/table_browser.h"
#include "db/parameters.h"
#include "lists/linked_lists.h"
#include "lists/list_browser.h"
#include "platform/user_io.h"
#include "rtl/format.h"
#include "rtl/utf8.h"

namespace kerto {
namespace {

// Each code is cut to 63 characters.
constexpr size_t kCodeLength = 63;

// The codes of the call when there are exactly `count` of them, none empty; otherwise a
// message naming the call, and nothing.
bool expectCodes(const std::string& function, const std::string& argument, size_t count,
                 std::vector<std::string>& codes) {
    // A blank member such as the middle of "A; ;B" counts as present but empty, so it fails here
    // and the message is shown as well.
    codes = listCodes(argument);
    bool complete = codes.size() == count;
    for (const std::string& code : codes)
        if (code.empty()) complete = false;
    if (complete) return true;
    userIo().message(kMessageTitle, "A(z) " + function + " menüfüggvény " + std::to_string(count) +
                                        " listakódot vár, a menüpont ezt adja: \"" + argument +
                                        "\".");
    return false;
}

int openChained(Connection& connection, LockFile& locks, const SystemParameters& parameters,
                const std::string& rights, const std::string& function, const std::string& codes,
                size_t count, const std::string& templateName) {
    std::vector<std::string> list;
    if (!expectCodes(function, codes, count, list)) return 0;
    // With no template name the function's own name is used, e.g. "LISTA_BR3" for listBrowse3.
    const std::string name = trim(templateName).empty() ? function : trim(templateName);
    return openLinkedLists(connection, locks, parameters, rights, list, name);
}

}  // namespace

// A blank argument gives no codes; otherwise every ';' adds a code, so "A;B;" gives three codes
// with the last one empty. When end is npos, end - start is still past the end, so substr takes
// the rest of the text.
std::vector<std::string> listCodes(const std::string& argument) {
    std::vector<std::string> codes;
    if (trim(argument).empty()) return codes;
    size_t start = 0;
    for (;;) {
        const size_t end = argument.find(';', start);
        const std::string code = trim(argument.substr(start, end - start));
        codes.emplace_back(cutChars(code, kCodeLength));
        if (end == std::string::npos) return codes;
        start = end + 1;
    }
}

int listBrowse1(Connection& connection, LockFile& locks, const SystemParameters& parameters,
                const std::string&, const std::string& rights, const std::string& code,
                const std::string& templateName, int) {
    std::vector<std::string> codes;
    if (!expectCodes("LISTA_BR1", code, 1, codes)) return 0;
    // A single list defaults to the "TORZS" template, and that template must exist before any
    // query runs.
    const std::string name = trim(templateName).empty() ? "TORZS" : trim(templateName);
    if (!dialogTemplateExists(name)) {
        userIo().message(kMessageTitle, missingTemplateMessage(name));
        return 0;
    }
    // openListBrowser rewrites its rights buffer, so it gets a copy; afterwards only the copy's
    // query flag shows whether the refusal came from a missing right, which has no message yet.
    std::string own = rights;
    auto browser =
        openListBrowser(connection, own, codes[0], false, nullptr, true, parameters.user);
    if (!browser) {
        if (own.size() > kRightQuery && own[kRightQuery] != 'I')
            userIo().message(kMessageTitle, noQueryRightMessage(codes[0]));
        return 0;
    }
    // The list's document and record actions post through these.
    browser->locks = &locks;
    browser->parameters = &parameters;
    const int result = runBrowseDialog(*browser, name);
    // A negative dialog result counts as nothing opened.
    return result < 0 ? 0 : 1;
}

int listBrowse2(Connection& connection, LockFile& locks, const SystemParameters& parameters,
                const std::string&, const std::string& rights, const std::string& master,
                const std::string& detail, int) {
    // Master and detail are joined by ';', so an empty code, or a code that contains ';', fails
    // the count of two.
    return openChained(connection, locks, parameters, rights, "LISTA_BR2",
                       trim(master) + ";" + trim(detail), 2, "LISTA_BR2");
}

int listBrowse2c(Connection& connection, LockFile& locks, const SystemParameters& parameters,
                 const std::string&, const std::string& rights, const std::string& codes,
                 const std::string& templateName, int) {
    // Unlike listBrowse3 and listBrowse4, the default template here is "LISTA_BR2" rather than the
    // function's own name; a name that is given is trimmed in openChained.
    return openChained(connection, locks, parameters, rights, "LISTA_BR2C", codes, 2,
                       trim(templateName).empty() ? "LISTA_BR2" : templateName);
}

int listBrowse3(Connection& connection, LockFile& locks, const SystemParameters& parameters,
                const std::string&, const std::string& rights, const std::string& codes,
                const std::string& templateName, int) {
    return openChained(connection, locks, parameters, rights, "LISTA_BR3", codes, 3, templateName);
}

int listBrowse4(Connection& connection, LockFile& locks, const SystemParameters& parameters,
                const std::string&, const std::string& rights, const std::string& codes,
                const std::string& templateName, int) {
    return openChained(connection, locks, parameters, rights, "LISTA_BR4", codes, 4, templateName);
}

}  // namespace kerto
