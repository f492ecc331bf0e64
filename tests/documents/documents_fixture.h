// A fresh database with the document kinds, counters, a VAT rate, tariffs, a warehouse and
// items, a lock file of its own and a fixed day.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "db/lock_file.h"
#include "documents/document_entry.h"
#include "documents/receipt.h"
#include "tests/support/db_fixture.h"

namespace kerto::test {

// An amount as a four-decimal column stores it.
std::string four(long double v);

class DocumentsTest : public DbTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // The first column of the first row; "" for no row or NULL.
    std::string value(const std::string& sql);
    long double number(const std::string& sql);
    // Every row of the document, stock, item, counter and month tables, for "nothing changed".
    std::string snapshot();
    // The messages titled "Üzenet" since the last clear.
    std::vector<std::string> messages() const { return user.textsTitled("Üzenet"); }
    // The same with the database's own words taken off the end of each: what a failed posting
    // says whichever database gave them.
    std::vector<std::string> ownMessages() const;

    // A receipt line (new receipt when number is empty); the outcome's number.
    std::string receive(const std::string& item, const std::string& quantity,
                        const std::string& price, const std::string& number = {},
                        int* ok = nullptr);
    // A line of CSAVAR into warehouse 1 on 2024-05-02 through the receipt posting itself (the
    // dialog's checks and the bracket); its result, the posted line in `posted`.
    int postReceipt(const std::string& quantity, const std::string& price, PostedLine& posted);
    // An issue line from warehouse 0001.
    EntryOutcome issue(const std::string& item, const std::string& quantity,
                       const std::string& number = {}, int* ok = nullptr,
                       const std::string& serial = {});

    // The session's parameters after `changed` was stored through the parameter function on
    // top of what the test has set so far (at first: purchase prices value the stock, no
    // simplified records).
    void useParameters(const ParameterValues& changed);

    TempDir lockDir;
    std::unique_ptr<LockFile> locks;
    SystemParameters parameters;
};

}  // namespace kerto::test
