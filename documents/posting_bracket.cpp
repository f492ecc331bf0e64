/*
 * Holds a posting's lock regions and its transaction, and closes both on every path. The
 * constructor takes the regions and refreshes the snapshot. After that, exactly one of commit,
 * rollback or the destructor ends the transaction, and each of them calls release. The finished_
 * flag stops a second rollback. The database's deferred error text is kept once, for fail to show.
 */
#include "documents/posting_bracket.h"

#include "db/connection.h"
#include "db/lock_file.h"
#include "db/odbc_error.h"
#include "db/return_codes.h"
#include "db/sql_text.h"
#include "documents/document_model.h"

namespace kerto {

PostingBracket::PostingBracket(Connection& connection, LockFile& locks, std::vector<int> regions,
                               const std::string& busyMessage)
    : connection_(connection), locks_(locks) {
    // On refusal finished_ is set, so the destructor skips rollback. taken_ stays empty, so
    // release unlocks nothing.
    if (!takeRegions(locks_, regions, busyMessage)) {
        finished_ = true;
        return;
    }
    taken_ = std::move(regions);
    held_ = true;
    deferred_ = std::make_unique<DeferredOdbcErrors>();
    connection_.refreshSnapshot();
}

PostingBracket::~PostingBracket() {
    if (!finished_) rollback();
    release();
}

void PostingBracket::release() {
    // After the first release deferred_ is null, so later calls keep the text already taken.
    if (deferred_ && databaseText_.empty()) databaseText_ = deferred_->take();
    deferred_.reset();
    locks_.unlockRegions(taken_);
    taken_.clear();
}

int PostingBracket::orderPostings() {
    const std::string code = quoteValue(kCounterLinePosition);
    if (connection_.dialect() == kDialectMysql) {
        std::string value;
        const int rc = connection_.queryValue(
            rewriteQuotes("SELECT `T107_04` FROM `t107` WHERE `T107_01` = " + code + " FOR UPDATE",
                          connection_.quoteChar()),
            value);
        // No data still counts as success, so a missing counter row does not fail the posting.
        return odbcOk(rc) || odbcNoData(rc) ? 1 : 0;
    }
    // An embedded database has one writer at a time: writing anything takes its lock for the
    // rest of the transaction. The row is written with the value it has.
    const int rc = connection_.execute(
        rewriteQuotes("UPDATE `t107` SET `T107_04` = `T107_04` WHERE `T107_01` = " + code,
                      connection_.quoteChar()),
        0);
    return odbcOk(rc) ? 1 : 0;
}

int PostingBracket::commit() {
    if (finished_) return 0;
    // This is set before committing, so a failed commit is not rolled back again by fail or the
    // destructor.
    finished_ = true;
    const bool kept = odbcOk(connection_.commit());
    release();
    return kept ? 1 : 0;
}

void PostingBracket::rollback() {
    if (finished_) return;
    finished_ = true;
    connection_.rollback();
    release();
}

int PostingBracket::fail(const std::string& text) {
    rollback();
    // After a commit, rollback returns at once and only the message is shown, with the text that
    // commit's release kept.
    tell(databaseText_.empty() ? text : text + "\r\n" + databaseText_);
    return 0;
}

}  // namespace kerto
