/*
 * Turns kertoctl's posting words into receipt, issue or spreadsheet-import postings made through
 * postReceiptLine, postIssueLine and importIssueFile. runPostingCommand first checks the alias,
 * the --lock-dir option and the options of one operation. For the "post" command it instead reads
 * a file or standard input. Only then does it open the database, load the system parameters and
 * open the lock regions. It installs a CollectingIo so that refusals are gathered as text instead
 * of shown, and removes it before returning. postOperation turns an option map into the posting
 * input. runFile repeats that for each line, retrying busy postings and writing one numbered
 * result or error line per input line.
 */
#include "app/posting_commands.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <thread>

#include "db/alias.h"
#include "db/connection.h"
#include "db/lock_file.h"
#include "db/parameters.h"
#include "documents/issue.h"
#include "documents/issue_import.h"
#include "documents/receipt.h"
#include "platform/user_io.h"
#include "rtl/format.h"

namespace kerto {

// Defined with the other commands: binds ODBC and connects, or tells why not.
std::unique_ptr<Connection> openExistingDatabase(const std::string& alias);
std::string databaseDirectoryOf(const std::string& alias);

namespace {

// The refusals of a posting are kept for the caller to print, with its line number.
class CollectingIo : public UserIo {
  public:
    // Several messages from one posting are joined with single spaces, so the caller prints them
    // as one line.
    void message(const std::string&, const std::string& text) override {
        if (!last.empty()) last += " ";
        last += text;
    }
    // Every question is answered with no, so a posting never waits for a user.
    bool askYesNo(const std::string&, const std::string&) override { return false; }
    void status(const std::string&) override {}
    void waitCursor(bool) override {}
    void progress(long, long) override {}
    std::string last;
};

// Any kind other than "receipt" or "import" gets the issue options.
const std::vector<std::string>& optionsOf(const std::string& kind) {
    static const std::vector<std::string> receipt = {
        "--warehouse", "--item",   "--qty", "--price",     "--date",     "--doc",      "--partner",
        "--payment",   "--remark", "--due", "--performed", "--invoiced", "--reference"};
    static const std::vector<std::string> issue = {
        "--warehouse", "--item", "--qty",    "--date",   "--doc",
        "--centre",    "--type", "--bearer", "--remark", "--reference"};
    static const std::vector<std::string> import = {"--warehouse", "--reference", "--bearer"};
    return kind == "receipt" ? receipt : kind == "import" ? import : issue;
}

// Words must alternate option and value, and a repeated option keeps its last value. Required are
// --warehouse always, --item and --qty except for import, and --price for receipt. For example,
// receipt with "--warehouse K1 --item A --qty 2" fails with the missing --price. The values map is
// not cleared first, and error is set only on failure.
bool parseOptions(const std::string& kind, const std::vector<std::string>& words,
                  std::map<std::string, std::string>& values, std::string& error) {
    const auto& known = optionsOf(kind);
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (std::find(known.begin(), known.end(), word) == known.end()) {
            error = "Ismeretlen kapcsoló: " + word;
            return false;
        }
        if (i + 1 >= words.size()) {
            error = "Hiányzik az érték: " + word;
            return false;
        }
        values[word] = words[++i];
    }
    std::vector<std::string> required = {"--warehouse"};
    if (kind != "import") required.insert(required.end(), {"--item", "--qty"});
    if (kind == "receipt") required.push_back("--price");
    for (const std::string& option : required)
        if (!values.count(option)) {
            error = "Hiányzik a kapcsoló: " + option;
            return false;
        }
    return true;
}

struct Operation {
    std::string kind;
    std::map<std::string, std::string> values;
    std::string file;  // the sheet of an import
};

// An absent option gives an empty string, so unset input fields are passed on empty.
std::string get(const Operation& op, const char* option) {
    auto it = op.values.find(option);
    return it == op.values.end() ? std::string() : it->second;
}

// Posts one operation; the result code and, on success, "NUMBER\tPOS,POS".
int postOperation(Connection& connection, LockFile& locks, const SystemParameters& parameters,
                  const Operation& op, std::string& result) {
    // The result is written only on success; busy is told apart from refused so callers can retry
    // lock contention.
    PostedLine posted;
    int done = 0;
    if (op.kind == "import") {
        done = importIssueFile(connection, locks, parameters, op.file, get(op, "--reference"),
                               get(op, "--warehouse"), get(op, "--bearer"), posted);
    } else if (op.kind == "receipt") {
        ReceiptInput in;
        in.number = get(op, "--doc");
        in.date = get(op, "--date");
        in.partner = get(op, "--partner");
        in.payment = get(op, "--payment");
        in.remark = get(op, "--remark");
        in.dueDate = get(op, "--due");
        in.performanceDate = get(op, "--performed");
        in.invoiced = get(op, "--invoiced");
        in.reference = get(op, "--reference");
        in.warehouse = get(op, "--warehouse");
        in.item = get(op, "--item");
        in.quantity = get(op, "--qty");
        in.price = get(op, "--price");
        done = postReceiptLine(connection, locks, parameters, in, posted);
    } else {
        IssueInput in;
        in.number = get(op, "--doc");
        in.date = get(op, "--date");
        in.centre = get(op, "--centre");
        in.type = get(op, "--type");
        in.bearer = get(op, "--bearer");
        in.remark = get(op, "--remark");
        in.reference = get(op, "--reference");
        in.warehouse = get(op, "--warehouse");
        in.item = get(op, "--item");
        in.quantity = get(op, "--qty");
        done = postIssueLine(connection, locks, parameters, in, posted);
    }
    if (!done) return posted.busy ? kPostBusy : kPostRefused;
    // For example, number "000123" with positions "0001" and "0002" gives "000123\t0001,0002".
    result = posted.number + "\t";
    for (size_t i = 0; i < posted.positions.size(); ++i)
        result += (i ? "," : "") + posted.positions[i];
    return kPostOk;
}

// Words of a line: blanks separate, double quotes keep blanks inside one word.
bool splitWords(const std::string& line, std::vector<std::string>& words) {
    // Quote characters are dropped and only toggle quoting, so a"b c"d is one word "ab cd".
    // Because a quote sets any, "" yields an empty word. It returns false when a quote is left
    // open.
    words.clear();
    std::string word;
    bool quoted = false, any = false;
    for (char c : line) {
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if (!quoted && (c == ' ' || c == '\t' || c == '\r')) {
            if (any) words.push_back(word);
            word.clear();
            any = false;
        } else {
            word += c;
            any = true;
        }
    }
    if (any) words.push_back(word);
    return !quoted;
}

std::string oneLine(std::string text) {
    // CRLF pairs become one space first, so a Windows line break does not turn into two spaces.
    // The remaining lone CR or LF are then blanked, keeping each report on the one line that
    // starts with its line number.
    for (size_t at; (at = text.find("\r\n")) != std::string::npos;) text.replace(at, 2, " ");
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return text;
}

std::unique_ptr<LockFile> lockRegions(Connection& connection, const std::string& alias,
                                      const std::string& lockDir) {
    // A given directory gets a trailing slash if needed. An embedded alias uses its own lock file
    // name there, and other aliases use the shared name. Without a directory, the regions are
    // opened next to the database.
    if (!lockDir.empty()) {
        std::string dir = lockDir;
        if (dir.back() != '/') dir += '/';
        return std::make_unique<LockFile>(
            dir + (isEmbeddedAlias(alias) ? lockFileName(alias) : std::string(kLockFileName)));
    }
    return openLockRegions(connection, databaseDirectoryOf(alias));
}

int runFile(Connection& connection, LockFile& locks, const SystemParameters& parameters,
            std::istream& input, CollectingIo& io) {
    // Busy retries pause a random 1 to 20 ms, so processes waiting on the same lock are less
    // likely to retry in step.
    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int> pause(1, 20);
    long lineNumber = 0, posted = 0, refused = 0;
    for (std::string line; std::getline(input, line);) {
        ++lineNumber;
        std::vector<std::string> words;
        // Blank lines are skipped but still counted, so reported numbers match the file's lines.
        if (trim(line).empty()) continue;
        std::string error;
        Operation op;
        if (!splitWords(line, words))
            error = "Hibás sor: lezáratlan idézőjel";
        else if (words.empty() || (words[0] != "receipt" && words[0] != "issue"))
            error = "Hibás sor: receipt vagy issue kell";
        else {
            op.kind = words[0];
            // The return value is not needed: error stays empty exactly when the options are
            // complete.
            parseOptions(op.kind, std::vector<std::string>(words.begin() + 1, words.end()),
                         op.values, error);
        }
        if (!error.empty()) {
            ++refused;
            std::fprintf(stderr, "%ld\t%s\n", lineNumber, error.c_str());
            continue;
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        std::string result;
        int rc;
        for (;;) {
            // Cleared before each attempt, so only the last attempt's refusal text is reported.
            io.last.clear();
            rc = postOperation(connection, locks, parameters, op, result);
            // Each line may retry busy postings for five seconds. A line still busy at the
            // deadline is counted as refused, with whatever text the last attempt left.
            if (rc != kPostBusy || std::chrono::steady_clock::now() >= deadline) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(pause(random)));
        }
        if (rc == kPostOk) {
            ++posted;
            std::printf("%ld\t%s\n", lineNumber, result.c_str());
        } else {
            ++refused;
            std::fprintf(stderr, "%ld\t%s\n", lineNumber, oneLine(io.last).c_str());
        }
        // Flushed per line so each result appears as soon as it is posted.
        std::fflush(stdout);
    }
    std::printf("Könyvelve: %ld, elutasítva: %ld\n", posted, refused);
    // One malformed or refused line makes the whole run report kPostRefused, even if others were
    // posted.
    return refused ? kPostRefused : kPostOk;
}

}  // namespace

// Reuses parseOptions with a throwaway map; an empty result means the words are complete.
std::string postingUsageError(const std::string& kind, const std::vector<std::string>& words) {
    std::map<std::string, std::string> values;
    std::string error;
    parseOptions(kind, words, values, error);
    return error;
}

int runPostingCommand(const std::string& command, const std::vector<std::string>& args) {
    // The alias must come first; a leading option means it is missing.
    if (args.empty() || args[0].rfind("--", 0) == 0) {
        std::fprintf(stderr, "Hiányzik az adatbázis.\n");
        return kPostUsage;
    }
    const std::string alias = args[0];
    std::vector<std::string> rest;
    std::string lockDir;
    // --lock-dir may appear anywhere after the alias and must have a non-empty value; all other
    // words are kept in order.
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--lock-dir") {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                std::fprintf(stderr, "Hiányzik a zárolási könyvtár.\n");
                return kPostUsage;
            }
            lockDir = args[++i];
        } else {
            rest.push_back(args[i]);
        }
    }
    Operation op;
    std::unique_ptr<std::ifstream> file;
    if (command == "post") {
        // "post" takes exactly one word: a file name, or "-" for standard input.
        if (rest.size() != 1) {
            std::fprintf(stderr, "A post parancs: kertoctl post ADATBÁZIS FÁJL|-\n");
            return kPostUsage;
        }
        if (rest[0] != "-") {
            file = std::make_unique<std::ifstream>(rest[0]);
            if (!*file) {
                std::fprintf(stderr, "A fájl nem olvasható: %s\n", rest[0].c_str());
                // An unreadable file is a refusal, not a usage error.
                return kPostRefused;
            }
        }
    } else {
        op.kind = command;
        if (command == "import") {
            // The import sheet name must be the first word after the alias, before its options.
            if (rest.empty() || rest[0].rfind("--", 0) == 0) {
                std::fprintf(stderr, "Hiányzik az import fájl neve.\n");
                return kPostUsage;
            }
            op.file = rest[0];
            rest.erase(rest.begin());
        }
        std::string error;
        if (!parseOptions(command, rest, op.values, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return kPostUsage;
        }
    }

    auto connection = openExistingDatabase(alias);
    // openExistingDatabase has already reported why it failed.
    if (!connection) return kPostRefused;
    const SystemParameters parameters = loadSystemParameters(*connection);
    auto locks = lockRegions(*connection, alias, lockDir);
    if (!locks->usable()) {
        std::fprintf(stderr, "%s\n", locks->failure().c_str());
        return kPostRefused;
    }
    CollectingIo io;
    // Installed only after the setup that can fail, and reset before io goes out of scope.
    setUserIo(&io);
    int rc;
    if (command == "post") {
        rc = runFile(*connection, *locks, parameters, file ? *file : std::cin, io);
    } else {
        std::string result;
        rc = postOperation(*connection, *locks, parameters, op, result);
        if (rc == kPostOk)
            std::printf("%s\n", result.c_str());
        else
            std::fprintf(stderr, "%s\n", oneLine(io.last).c_str());
    }
    setUserIo(nullptr);
    // The lock regions are released before the connection closes.
    locks.reset();
    connection.reset();
    return rc;
}

}  // namespace kerto
