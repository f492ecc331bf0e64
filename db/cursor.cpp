#include "db/cursor.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "db/connection.h"
#include "db/sql_text.h"
#include "dict/dictionary.h"
#include "platform/log_sink.h"
#include "platform/user_io.h"
#include "rtl/hun_text.h"
#include "rtl/utf8.h"

namespace kerto {
namespace {

// Rows kept around the current one.
constexpr size_t kWindowRows = 4096;
// Rows read before a row that is reached by a jump, so that moving back stays in memory.
constexpr long kBackMargin = 128;
// How far ahead the open statement is read on instead of starting a new slice.
constexpr long kReadAhead = 512;
// Slice lengths: they double while reading goes on in one direction, up to a cap that keeps
// the driver's copy of a slice to a few megabytes. The cap also keeps MariaDB on the ordering
// index: for much longer slices it may plan an index merge and a sort of the whole range.
constexpr long kFirstSlice = 256;
constexpr long kMaxSlice = 32768;
// Kept keys: one about every this many rows (fewer steps make the pass cheaper; a jump finds
// its row from the nearest one through the index), read by statements of this many keys
// where a step ends inside a run of equal keys.
constexpr long kMarkEvery = 8192;
constexpr long kKeysPerStatement = 65536;
long markEvery = kMarkEvery;
long keysPerStatement = kKeysPerStatement;
// A kept key farther than this before a jump's target is no help (a long run of equal keys).
constexpr long kMarkReach = 4;
// Jumps less deep than this share of the rows count from the top rather than gather the keys.
constexpr long kGatherShare = 16;
// MariaDB walks some five million index keys a second: in a list longer than this, a jump to
// the middle would walk long enough to be felt, so the count finds the middle row's key too.
constexpr long kMiddleKeyFrom = 1500000;
long middleKeyFrom = kMiddleKeyFrom;

SQLCHAR* sqlChars(const std::string& s) {
    return reinterpret_cast<SQLCHAR*>(const_cast<char*>(s.c_str()));
}

// Cuts a UTF-8 text to at most n characters.
void cutToCharacters(std::string& s, size_t n) {
    if (s.size() > n) s.resize(cutChars(s, n).size());
}

SQLULEN adjustedSize(SQLSMALLINT type, SQLULEN size) {
    if (type == SQL_BIT) return size == 0 ? 1 : size;
    if (size == 0) return 255;
    if (size < 32) return 32;
    if (size > 256) return 65535;
    return size;
}

// Bit columns read as "0" or "1", whatever form the driver gives them in.
void convertBit(std::string& v) {
    if (v.empty()) return;
    if (v[0] == 'F' || v[0] == 'f' || v[0] == '\0' || v == "0") {
        v = "0";
    } else if (v[0] == 'T' || v[0] == 't' || v[0] == '\x01' || v == "-1" || v == "1") {
        v = "1";
    }
}

// A key text as MariaDB's collations may compare it: without case, accents or trailing blanks.
// Two keys that differ here differ on the server too.
std::string looseKey(const std::string& s) {
    std::string out = foldAccents(s);
    while (!out.empty() && out.back() == ' ') out.pop_back();
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Equal after looseKey(), without building the folded texts for plain ASCII ones.
bool looseEqual(const std::string& a, const std::string& b) {
    size_t na = a.size(), nb = b.size();
    while (na > 0 && a[na - 1] == ' ') --na;
    while (nb > 0 && b[nb - 1] == ' ') --nb;
    for (size_t i = 0; i < std::min(na, nb); ++i) {
        unsigned char ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[i]);
        if ((ca | cb) & 0x80) return looseKey(a) == looseKey(b);
        if (std::tolower(ca) != std::tolower(cb)) return false;
    }
    return na == nb;  // folding keeps one character for each
}

}  // namespace

void Cursor::setKeyMarkSpacing(long rowsBetween, long keysPerStatement_, long middleFrom) {
    markEvery = rowsBetween > 0 ? rowsBetween : kMarkEvery;
    keysPerStatement = keysPerStatement_ > 0 ? keysPerStatement_ : kKeysPerStatement;
    middleKeyFrom = middleFrom > 0 ? middleFrom : kMiddleKeyFrom;
}

Cursor::Cursor(Connection& connection, std::string sqlText, std::string name)
    : connection_(connection),
      dialect_(connection.dialect()),
      quoteChar_(connection.quoteChar()),
      name_(std::move(name)),
      sqlText_(std::move(sqlText)) {}

Cursor::~Cursor() {
    close();
}

void Cursor::close() {
    releaseStatement();
    resetWindow();
    opened_ = false;
}

void Cursor::releaseStatement() {
    Connection::freeStatement(stream_);
    stream_ = nullptr;
    streamError_ = false;
}

void Cursor::resetWindow() {
    window_.clear();
    windowFirst_ = 0;
    windowFrame_ = kForward;
}

std::string Cursor::sliceSql(Frame frame, long start, long length) const {
    std::string base = adaptSql(frame == kReverse ? reverseSql_ : readSql_, dialect_);
    if (!sliced_) return base;
    if (wrapped_) base = "SELECT * FROM (" + base + ") kerto_slice";
    return base + " LIMIT " + std::to_string(length) + " OFFSET " + std::to_string(start);
}

bool Cursor::openStream(Frame frame, long start, const KeyMark* mark, long length) {
    // Both drivers hold a whole result in memory (SQLite too, once auto-commit is off), so
    // slices stay bounded; they grow while reading goes on in one direction.
    bool continuing = !mark && streamFrame_ == frame && sliceLength_ > 0 && start == streamNext_;
    if (!mark) length = continuing ? std::min(sliceLength_ * 2, kMaxSlice) : kFirstSlice;
    long windowEnd = windowFirst_ + static_cast<long>(window_.size());
    readingRun_ = false;
    runSeen_.clear();
    // Where the server can seek, a slice starts from a known key instead of an offset. After
    // the last row read, the rest of its run of equal keys is read first (the rows already
    // read are passed over, since equal keys may come in another order each time), then the
    // rows after that key. A jump starts from the key found at the start through the index.
    std::string sql;
    if (mark) {
        // A kept key starts a run, so the runs read from here are counted whole.
        sql = seekSql(frame, mark->key, true, length);
        lastKeyKnown_ = false;
        tieRun_ = 0;
        tieExact_ = true;
    } else if (seek_ && start > 0 && (frame == kForward || seekBack_)) {
        std::vector<std::string> before, at;
        bool runInWindow = windowFrame_ == frame && windowEnd == start &&
                           tieRun_ <= static_cast<long>(window_.size());
        if (continuing && lastKeyKnown_ && tieExact_ && runInWindow) {
            sql = seekSelect() + "* FROM (" + adaptSql(unorderedSql_, dialect_) +
                  ") kerto_seek WHERE " + keyEquals(keys_, lastKey_, keyNumeric_, quoteChar_);
            runSeen_.assign(window_.end() - tieRun_, window_.end());
            readingRun_ = true;
            runNextLength_ = length;
        } else if (!continuing && jumpKey(frame, nullptr, start, before, at)) {
            sql = seekSql(frame, at, true, length);
            lastKey_ = before;
            lastKeyKnown_ = false;  // row start - 1 is not read; its key only ends a run
            tieRun_ = 0;
            tieExact_ = true;
        }
    }
    bool seeking = !sql.empty();
    if (!seeking) {
        sql = sliceSql(frame, start, length);
        if (!continuing) {
            lastKeyKnown_ = false;
            tieRun_ = 0;
            tieExact_ = start == 0;
        }
    }
    if (!executeStream(sql)) {
        if (!seeking) return false;
        // Should the seek not suit the statement, slices go by offset from now on.
        seek_ = seekBack_ = false;
        readingRun_ = false;
        return openStream(frame, start);
    }
    streamFrame_ = frame;
    streamNext_ = start;
    sliceLength_ = sliced_ ? length : -1;
    streamEnd_ = sliced_ && !readingRun_ ? start + length : -1;
    if (!sliced_) {
        // A statement that cannot be sliced is read from its beginning.
        streamNext_ = 0;
        Row skipped;
        while (streamNext_ < start && readStreamRow(skipped)) ++streamNext_;
    }
    return true;
}

bool Cursor::readValue(SQLHSTMT stmt, int column, const CursorColumn& c, std::string& out) {
    out.clear();
    bool null = false;
    // Room for the column's characters in UTF-8; some drivers fill the whole buffer they are
    // given, so it is not made larger than needed. Longer values are read in pieces.
    size_t bufferSize = std::min<size_t>(c.size * 4 + 2, 16384);
    if (scratch_.size() < bufferSize) scratch_.resize(bufferSize);
    for (;;) {
        SQLLEN indicator = 0;
        SQLRETURN rc =
            odbc.SQLGetData(stmt, static_cast<SQLUSMALLINT>(column), SQL_C_CHAR, scratch_.data(),
                            static_cast<SQLLEN>(bufferSize), &indicator);
        if (indicator == SQL_NULL_DATA) null = true;
        if (!odbcOk(rc) || indicator == SQL_NULL_DATA) break;
        size_t room = bufferSize - 1;
        if (indicator == SQL_NO_TOTAL || static_cast<size_t>(indicator) > room) {
            out.append(scratch_.data(), room);
            if (rc == SQL_SUCCESS) break;
            continue;
        }
        out.append(scratch_.data(), static_cast<size_t>(indicator));
        break;
    }
    if (c.sqlType == SQL_BIT) convertBit(out);
    cutToCharacters(out, c.size);
    return null;
}

bool Cursor::readStreamRow(Row& row) {
    for (;;) {
        SQLRETURN rc = odbc.SQLFetch(stream_);
        if (rc == SQL_NO_DATA && readingRun_) {
            if (!finishRun()) return false;
            continue;
        }
        if (rc == SQL_NO_DATA) return false;
        if (!odbcOk(rc)) {
            streamError_ = true;
            return false;
        }
        row.resize(columns_.size());
        nulls_.resize(columns_.size());
        for (size_t i = 0; i < columns_.size(); ++i)
            nulls_[i] = readValue(stream_, static_cast<int>(i + 1), columns_[i], row[i]);
        if (readingRun_) {
            auto seen = std::find(runSeen_.begin(), runSeen_.end(), row);
            if (seen != runSeen_.end()) {
                runSeen_.erase(seen);
                continue;
            }
        }
        if (seek_) noteKey(row, nulls_);
        return true;
    }
}

// The run of equal keys is complete; the next slice starts after its key.
bool Cursor::finishRun() {
    readingRun_ = false;
    runSeen_.clear();
    std::string sql = seekSql(streamFrame_, lastKey_, false, runNextLength_);
    if (!executeStream(sql)) {
        seek_ = seekBack_ = false;
        if (!executeStream(sliceSql(streamFrame_, streamNext_, runNextLength_))) return false;
    }
    sliceLength_ = runNextLength_;
    streamEnd_ = streamNext_ + runNextLength_;
    return true;
}

// Runs a statement on a fresh stream statement; false (the error kept) when it fails.
bool Cursor::executeStream(const std::string& sql) {
    Connection::freeStatement(stream_);
    streamError_ = false;
    stream_ = connection_.allocStatement();
    if (!stream_) {
        streamError_ = true;
        return false;
    }
    SQLRETURN rc = odbc.SQLExecDirect(stream_, sqlChars(sql), SQL_NTS);
    if (!odbcOk(rc) && rc != SQL_NO_DATA) {  // no data: a statement that touched no row
        streamError_ = true;
        return false;
    }
    return true;
}

void Cursor::noteKey(const Row& row, const std::vector<bool>& nulls) {
    bool same = lastKeyKnown_;
    bool known = true;
    for (size_t k = 0; k < keyColumns_.size(); ++k) {
        size_t c = static_cast<size_t>(keyColumns_[k]);
        if (nulls[c]) known = false;
        if (same && lastKey_[k] != row[c]) same = false;
    }
    if (same) {
        ++tieRun_;
        return;
    }
    if (lastKeyKnown_ || tieRun_ > 0) tieExact_ = true;  // a new run starts here
    lastKey_.resize(keyColumns_.size());
    for (size_t k = 0; k < keyColumns_.size(); ++k)
        lastKey_[k] = row[static_cast<size_t>(keyColumns_[k])];
    lastKeyKnown_ = known;
    tieRun_ = 1;
}

void Cursor::setUpSeek(const std::string& orderList, size_t orderBy) {
    seek_ = seekBack_ = rowValues_ = false;
    keys_.clear();
    keyColumns_.clear();
    keyNumeric_.clear();
    bool sqlite = dialect_ == kDialectSqlite;
    if ((dialect_ != kDialectMysql && !sqlite) || !sliced_ || wrapped_ || reverseSql_.empty())
        return;
    keys_ = parseOrderKeys(orderList);
    if (keys_.empty()) return;
    if (sqlite) {
        // SQLite's row values order NULLs first, as an ascending order does; a descending one
        // would need an OR beside them, and with it SQLite would walk the index from its start.
        for (const OrderKey& k : keys_)
            if (k.descending) {
                keys_.clear();
                return;
            }
    }
    for (const OrderKey& k : keys_) {
        int found = -1;
        for (size_t i = 0; i < columns_.size(); ++i)
            if (asciiUpper(columns_[i].name) == asciiUpper(k.column)) found = static_cast<int>(i);
        if (found < 0) return;
        SQLSMALLINT t = columns_[static_cast<size_t>(found)].sqlType;
        keyColumns_.push_back(found);
        keyNumeric_.push_back(t == SQL_NUMERIC || t == SQL_DECIMAL || t == SQL_INTEGER ||
                              t == SQL_SMALLINT || t == SQL_FLOAT || t == SQL_REAL ||
                              t == SQL_DOUBLE || t == SQL_BIGINT || t == SQL_TINYINT);
    }
    unorderedSql_ = readSql_.substr(0, orderBy);
    seek_ = true;
    seekBack_ = !sqlite;
    rowValues_ = sqlite;
}

// MariaDB merges the derived table of a seek into the statement around it, where a join order
// written inside would be lost.
std::string Cursor::seekSelect() const {
    return straight_ ? "SELECT STRAIGHT_JOIN " : "SELECT ";
}

std::string Cursor::seekWhere(Frame frame, const std::vector<std::string>& key,
                              bool inclusive) const {
    if (rowValues_ && frame == kForward)
        return seekRowCondition(keys_, key, keyNumeric_, inclusive, quoteChar_);
    return seekCondition(keys_, key, keyNumeric_, frame == kReverse, inclusive, quoteChar_);
}

std::string Cursor::seekSql(Frame frame, const std::vector<std::string>& key, bool inclusive,
                            long length) const {
    return seekSelect() + "* FROM (" + adaptSql(unorderedSql_, dialect_) + ") kerto_seek WHERE " +
           seekWhere(frame, key, inclusive) + " ORDER BY " +
           orderByColumns(keys_, frame == kReverse, quoteChar_) + " LIMIT " +
           std::to_string(length);
}

// The keys of rows start - 1 and start, counted from the top or from a kept key, read from the
// index alone where the server has one. False when they cannot be had or may be equal (a run
// of equal keys crosses the start).
bool Cursor::jumpKey(Frame frame, const KeyMark* from, long start, std::vector<std::string>& before,
                     std::vector<std::string>& at) {
    bool reverse = frame == kReverse;
    std::string sql =
        seekSelect() + keyList() + " FROM (" + adaptSql(unorderedSql_, dialect_) + ") kerto_seek";
    if (from) sql += " WHERE " + seekWhere(frame, from->key, true);
    sql += " ORDER BY " + orderByColumns(keys_, reverse, quoteChar_) + " LIMIT 2 OFFSET " +
           std::to_string(start - 1);
    return readKeyPair(sql, before, at);
}

// "k1, k2, ..." with the quote character.
std::string Cursor::keyList() const {
    std::string list;
    for (const OrderKey& k : keys_)
        list += (list.empty() ? "" : ", ") + quoteChar_ + k.column + quoteChar_;
    return list;
}

// The keys of the two rows a statement returns. False when it returns fewer, a key is NULL, or
// the two may be equal.
bool Cursor::readKeyPair(const std::string& sql, std::vector<std::string>& first,
                         std::vector<std::string>& second) {
    SQLHSTMT stmt = connection_.allocStatement();
    if (!stmt) return false;
    bool ok = odbcOk(odbc.SQLExecDirect(stmt, sqlChars(sql), SQL_NTS));
    std::vector<std::string>* rows[2] = {&first, &second};
    for (auto* row : rows) {
        ok = ok && odbcOk(odbc.SQLFetch(stmt));
        row->assign(keys_.size(), std::string());
        for (size_t k = 0; ok && k < keys_.size(); ++k) {
            char buffer[1024];
            SQLLEN indicator = 0;
            ok = odbcOk(odbc.SQLGetData(stmt, static_cast<SQLUSMALLINT>(k + 1), SQL_C_CHAR, buffer,
                                        sizeof buffer, &indicator)) &&
                 indicator != SQL_NULL_DATA && indicator < static_cast<SQLLEN>(sizeof buffer);
            if (ok) (*row)[k].assign(buffer, static_cast<size_t>(indicator));
        }
    }
    Connection::freeStatement(stmt);
    std::vector<bool> known(keys_.size(), false);
    return ok && !sameRun(first, known, second, known);
}

// Whether jumps may walk the keys alone, judged anew where the rows may have changed. A join's
// first table stands for it while the database keeps the other tables unique in the columns
// the join reaches them by, and the join counts as many rows as the first table alone.
bool Cursor::walkReady() {
    if (!seek_) return false;
    long changes = connection_.changes();
    if (walkChanges_ == changes) return walkable_;
    if (oneTable_ || !firstTable_.sql.empty()) {
        if (countChanges_ != changes) count_ = -1;  // counted before the rows may have changed
        knownCount();  // which judges the first table on the way where it can
        if (walkChanges_ == changes) return walkable_;
    }
    walkChanges_ = changes;
    walkable_ = false;
    walkMarks_.clear();
    long rows = count_;
    if (rows < 0 || (!oneTable_ && firstTable_.sql.empty())) return false;
    if (oneTable_) {
        walkSql_ = unorderedSql_;
    } else {
        if (!othersKeptUnique() || countOf(firstTable_.sql) != rows) return false;
        walkSql_ = firstTable_.sql;
    }
    walkable_ = true;
    return true;
}

// Whether every table the join reaches has a unique index in the database whose columns are
// all among those the join equals: then a row of the first table joins at most one of its rows.
bool Cursor::othersKeptUnique() {
    for (const FirstTableKeys::Reached& other : firstTable_.reached) {
        SQLHSTMT stmt = connection_.allocStatement();
        if (!stmt) return false;
        std::vector<std::pair<std::string, bool>> indexes;  // name, every column among them
        SQLRETURN rc = odbc.SQLStatistics(stmt, nullptr, 0, nullptr, 0, sqlChars(other.table),
                                          SQL_NTS, SQL_INDEX_UNIQUE, SQL_QUICK);
        while (odbcOk(rc) && odbcOk(odbc.SQLFetch(stmt))) {
            char index[256] = {0}, column[256] = {0};
            SQLLEN indexLength = 0, columnLength = 0;
            SQLSMALLINT nonUnique = 1;
            SQLLEN nonUniqueLength = 0;
            if (!odbcOk(odbc.SQLGetData(stmt, 4, SQL_C_SSHORT, &nonUnique, 0, &nonUniqueLength)) ||
                !odbcOk(odbc.SQLGetData(stmt, 6, SQL_C_CHAR, index, sizeof index, &indexLength)) ||
                !odbcOk(odbc.SQLGetData(stmt, 9, SQL_C_CHAR, column, sizeof column, &columnLength)))
                continue;
            if (indexLength == SQL_NULL_DATA || columnLength == SQL_NULL_DATA ||
                nonUniqueLength == SQL_NULL_DATA || nonUnique != 0)
                continue;
            bool within = std::find(other.columns.begin(), other.columns.end(),
                                    asciiUpper(column)) != other.columns.end();
            if (indexes.empty() || indexes.back().first != index) indexes.push_back({index, true});
            indexes.back().second = indexes.back().second && within;
        }
        Connection::freeStatement(stmt);
        if (std::none_of(indexes.begin(), indexes.end(), [](const auto& i) { return i.second; }))
            return false;
    }
    return true;
}

// The number of rows of a statement, or -1.
long Cursor::countOf(const std::string& sql) {
    long rows = -1;
    SQLHSTMT stmt = connection_.allocStatement();
    if (!stmt) return rows;
    std::string text = "SELECT count(*) FROM (" + adaptSql(sql, dialect_) + ") kerto_count";
    if (odbcOk(odbc.SQLExecDirect(stmt, sqlChars(text), SQL_NTS)) && odbcOk(odbc.SQLFetch(stmt))) {
        char buffer[32] = {0};
        SQLLEN indicator = 0;
        if (odbcOk(odbc.SQLGetData(stmt, 1, SQL_C_CHAR, buffer, sizeof buffer, &indicator)) &&
            indicator != SQL_NULL_DATA)
            rows = std::atol(buffer);
    }
    Connection::freeStatement(stmt);
    return rows;
}

// The key of the row, found by walking the keys from the nearest row whose number is known:
// the top, the bottom, or a row an earlier walk found (from one after the row only where the
// server seeks backwards). Null where a run of equal keys crosses the row.
const Cursor::KeyMark* Cursor::walkTo(long index) {
    if (count_ < 0 || index >= count_) return nullptr;
    auto after = std::upper_bound(walkMarks_.begin(), walkMarks_.end(), index,
                                  [](long i, const KeyMark& m) { return i < m.index; });
    const KeyMark* below = after == walkMarks_.begin() ? nullptr : &*(after - 1);
    if (below && below->index == index) return below;
    const KeyMark* above = after == walkMarks_.end() || !seekBack_ ? nullptr : &*after;
    // What a walk costs per row, as measured: MariaDB takes half as long again to pass its
    // index backwards from the bottom, and some two and a half times as long from a key (the
    // key's condition is checked on every row), as forwards from the top; SQLite some four
    // times as long from a key as from either end. The ends themselves are weighed beside the
    // nearest rows found.
    bool sqlite = dialect_ == kDialectSqlite;
    const long top = sqlite ? 1 : 2, bottom = sqlite ? 1 : 3, fromKey = sqlite ? 4 : 5;
    const long backFromKey = 5;
    long forward = index, backward = count_ - index;
    if (below && (index - below->index) * fromKey >= index * top) below = nullptr;
    if (below) forward = index - below->index;
    if (above && (above->index - index) * backFromKey >= backward * bottom) above = nullptr;
    if (above) backward = above->index - index;
    bool down = forward * (below ? fromKey : top) <= backward * (above ? backFromKey : bottom);
    std::vector<std::string> before, at;
    std::string from = " FROM (" + adaptSql(walkSql_, dialect_) + ") kerto_walk";
    bool found;
    if (down) {
        std::string where = below ? " WHERE " + seekWhere(kForward, below->key, true) : "";
        found = readKeyPair(seekSelect() + keyList() + from + where + " ORDER BY " +
                                orderByColumns(keys_, false, quoteChar_) + " LIMIT 2 OFFSET " +
                                std::to_string(forward - 1),
                            before, at);
    } else {
        // Backwards the row comes first; from a kept key, the rows before its run.
        std::string where = above ? " WHERE " + seekWhere(kReverse, above->key, false) : "";
        found = readKeyPair(seekSelect() + keyList() + from + where + " ORDER BY " +
                                orderByColumns(keys_, true, quoteChar_) + " LIMIT 2 OFFSET " +
                                std::to_string(backward - 1),
                            at, before);
    }
    if (!found) return nullptr;
    return &*walkMarks_.insert(after, KeyMark{at, index});
}

bool Cursor::walksFirstTable() const {
    return walkable_ && !oneTable_ && walkChanges_ == connection_.changes();
}

void Cursor::setCount(long rows) {
    count_ = rows;
    countChanges_ = connection_.changes();
}

const Cursor::Row* Cursor::rowFromStream(Frame frame, long index) {
    while (streamNext_ <= index) {
        if (streamEnd_ >= 0 && streamNext_ == streamEnd_ && !openStream(frame, streamNext_))
            return nullptr;
        Row row;
        if (window_.size() >= kWindowRows) {
            row = std::move(window_.front());  // keeps the strings' storage
            window_.pop_front();
            ++windowFirst_;
        }
        if (!readStreamRow(row)) {
            if (!streamError_) setCount(streamNext_);
            releaseStatement();
            return nullptr;
        }
        window_.push_back(std::move(row));
        ++streamNext_;
    }
    return &window_[static_cast<size_t>(index - windowFirst_)];
}

const Cursor::Row* Cursor::rowAt(Frame frame, long index) {
    if (index < 0 || columns_.empty()) return nullptr;
    if (frame == kReverse && reverseSql_.empty()) {
        // Without an order to turn round, rows from the end are counted from the top.
        long n = knownCount();
        if (n < 0 || index >= n) return nullptr;
        return rowAt(kForward, n - 1 - index);
    }
    if (count_ >= 0 && index >= count_) return nullptr;
    long windowEnd = windowFirst_ + static_cast<long>(window_.size());
    if (windowFrame_ == frame && index >= windowFirst_ && index < windowEnd)
        return &window_[static_cast<size_t>(index - windowFirst_)];
    if (stream_ && !streamError_ && streamFrame_ == frame && windowFrame_ == frame &&
        windowEnd == streamNext_ && index >= streamNext_ && index < streamNext_ + kReadAhead)
        return rowFromStream(frame, index);
    long start = std::max(0L, index - kBackMargin);
    // Far from the top, the read starts at the nearest kept key before the row instead. A
    // short jump does not gather them first: counting its rows from the top costs less.
    // Where the keys can be walked alone, the key of the row is found that way instead, from
    // the nearest row whose number is known.
    const KeyMark* mark = nullptr;
    bool gathered = marksChanges_ == connection_.changes();
    if (frame == kForward && start >= markEvery && !gathered && walkReady()) mark = walkTo(start);
    if (!mark && frame == kForward && start >= markEvery &&
        (gathered || count_ < 0 || start >= count_ / kGatherShare))
        mark = keyMarkBefore(start);
    if (count_ >= 0 && index >= count_) return nullptr;  // gathering the keys counts the rows
    KeyMark probe;
    std::vector<std::string> before;
    if (mark && start > mark->index &&
        jumpKey(frame, mark, start - mark->index, before, probe.key)) {
        // The server finds the key of the first row wanted from the kept key on; unless a run
        // of equal keys crosses that row, the read starts there.
        probe.index = start;
        mark = &probe;
    }
    resetWindow();
    windowFrame_ = frame;
    windowFirst_ = mark ? mark->index : start;
    sliceLength_ = 0;
    long length = mark ? index + 1 - mark->index + kFirstSlice : 0;
    if (!openStream(frame, windowFirst_, mark, length)) return nullptr;
    return rowFromStream(frame, index);
}

// The last kept key at or before the row, gathering the keys first where the rows may have
// changed since; null where there is none near enough.
const Cursor::KeyMark* Cursor::keyMarkBefore(long index) {
    if (!seek_) return nullptr;
    if (marksChanges_ != connection_.changes()) {
        marksFailed_ = !gatherKeyMarks();
        if (marksFailed_) marks_.clear();
        marksChanges_ = connection_.changes();
    }
    auto after = std::upper_bound(marks_.begin(), marks_.end(), index,
                                  [](long i, const KeyMark& m) { return i < m.index; });
    if (after == marks_.begin()) return nullptr;
    const KeyMark& mark = *(after - 1);
    if (index - mark.index > kMarkReach * markEvery) return nullptr;
    return &mark;
}

// One pass down the ordering keys. From each kept key the server walks its index a step of
// rows on and returns the keys of the last two; where they differ, the second starts a run
// and is kept. Where they are equal (a long run, or NULL keys), the keys are read one by one
// up to the next run that starts past the step. The pass also counts the rows.
bool Cursor::gatherKeyMarks() {
    marks_.clear();
    std::string list;
    for (const OrderKey& k : keys_)
        list += (list.empty() ? "" : ", ") + quoteChar_ + k.column + quoteChar_;
    // The keys of a first table that stands for the join are the join's, and cheaper to read.
    const std::string& source = walksFirstTable() ? walkSql_ : unorderedSql_;
    std::string from = " FROM (" + adaptSql(source, dialect_) + ") kerto_keys";
    std::string order = " ORDER BY " + orderByColumns(keys_, false, quoteChar_);
    size_t n = keys_.size();
    // Where the next statement starts: the row at index next begins a run and is the first
    // one past the seek from key `at` (no seek at the top).
    std::vector<std::string> at;
    bool inclusive = true;
    long next = 0;
    auto where = [&] { return at.empty() ? "" : " WHERE " + seekWhere(kForward, at, inclusive); };
    std::vector<std::string> key(n), runKey, stepKey;
    std::vector<bool> nulls(n), runNulls, stepNulls;
    // Runs a statement over the keys and hands each row to f until f says stop; false on an
    // error.
    auto eachKey = [&](const std::string& sql, auto&& f) {
        SQLHSTMT stmt = connection_.allocStatement();
        if (!stmt) return false;
        SQLRETURN rc = odbc.SQLExecDirect(stmt, sqlChars(sql), SQL_NTS);
        while (odbcOk(rc) && odbcOk(rc = odbc.SQLFetch(stmt))) {
            for (size_t k = 0; k < n; ++k) {
                size_t column = static_cast<size_t>(keyColumns_[k]);
                nulls[k] = readValue(stmt, static_cast<int>(k + 1), columns_[column], key[k]);
            }
            if (!f()) {
                rc = SQL_NO_DATA;
                break;
            }
        }
        Connection::freeStatement(stmt);
        return rc == SQL_NO_DATA;
    };
    auto known = [](const std::vector<bool>& v) {
        return std::find(v.begin(), v.end(), true) == v.end();
    };
    auto countFrom = [&](const std::string& condition) {
        long rows = -1;
        SQLHSTMT stmt = connection_.allocStatement();
        if (!stmt) return rows;
        std::string sql = "SELECT count(*)" + from + condition;
        if (odbcOk(odbc.SQLExecDirect(stmt, sqlChars(sql), SQL_NTS)) &&
            odbcOk(odbc.SQLFetch(stmt))) {
            char buffer[32] = {0};
            SQLLEN indicator = 0;
            if (odbcOk(odbc.SQLGetData(stmt, 1, SQL_C_CHAR, buffer, sizeof buffer, &indicator)))
                rows = std::atol(buffer);
        }
        Connection::freeStatement(stmt);
        return rows;
    };
    for (;;) {
        long got = 0;
        std::string step = seekSelect() + list + from + where() + order + " LIMIT 2 OFFSET " +
                           std::to_string(markEvery - 1);
        if (!eachKey(step, [&] {
                if (got++ == 0) {
                    stepKey = key;
                    stepNulls = nulls;
                }
                return true;
            }))
            return false;
        if (got < 2) {
            // The last rows: fewer than a step from here.
            long rest = got == 1 ? markEvery : countFrom(where());
            if (rest < 0) return false;
            setCount(next + rest);
            return true;
        }
        if (known(nulls) && !sameRun(key, nulls, stepKey, stepNulls)) {
            next += markEvery;
            marks_.push_back({key, next});
            at = key;
            inclusive = true;
            continue;
        }
        // The step ends inside a run: the keys from here on, up to a run that starts past it.
        long target = next + markEvery, index = next, runStart = -1, knownStart = -1;
        std::vector<std::string> knownKey;
        bool marked = false;
        std::string read = seekSelect() + list + from + where() + order + " LIMIT " +
                           std::to_string(keysPerStatement);
        if (!eachKey(read, [&] {
                if (runStart < 0 || !sameRun(key, nulls, runKey, runNulls)) {
                    runStart = index;
                    runKey = key;
                    runNulls = nulls;
                    if (known(nulls)) {
                        knownStart = index;
                        knownKey = key;
                    }
                    if (index >= target && known(nulls)) {
                        marks_.push_back({key, index});
                        marked = true;
                        return false;
                    }
                }
                ++index;
                return true;
            }))
            return false;
        if (marked || knownStart > next) {
            // From the new run on, or from the last run begun that a seek can start from.
            at = knownKey;
            inclusive = true;
            next = knownStart;
            continue;
        }
        if (index - next < keysPerStatement) {
            setCount(index);
            return true;
        }
        // One run fills the whole statement: it is counted and passed over.
        if (!known(runNulls)) return false;
        long runRows = countFrom(" WHERE " + keyEquals(keys_, runKey, keyNumeric_, quoteChar_));
        if (runRows < index - next) return false;
        at = runKey;
        inclusive = false;
        next = runStart + runRows;
    }
}

// Whether two keys may be equal in the server's order. SQLite compares texts bytewise; a
// MariaDB collation may ignore case, accents and trailing blanks, so a run there is taken to
// go on over those differences: a kept key must start a run that the server sees as one.
bool Cursor::sameRun(const std::vector<std::string>& a, const std::vector<bool>& aNulls,
                     const std::vector<std::string>& b, const std::vector<bool>& bNulls) const {
    for (size_t k = 0; k < a.size(); ++k) {
        if (aNulls[k] != bNulls[k]) return false;
        if (aNulls[k] || a[k] == b[k]) continue;
        if (dialect_ == kDialectSqlite || !looseEqual(a[k], b[k])) return false;
    }
    return true;
}

long Cursor::knownCount() {
    if (count_ >= 0) return count_;
    SQLHSTMT stmt = connection_.allocStatement();
    if (!stmt) return -1;
    long n = -1;
    if (sliced_ && dialect_ == kDialectMysql && !firstTable_.sql.empty() &&
        walkChanges_ != connection_.changes()) {
        // MariaDB counts a join about as fast with its first table's rows beside: with the
        // other tables kept unique, a left join gives each of those rows once, and the rows
        // that found every other table are the join's. Where the two numbers agree, the first
        // table stands for the join, and the first deep jump need not count it.
        std::string matched, joins;
        for (const FirstTableKeys::Reached& other : firstTable_.reached) {
            std::string table = quoteChar_ + other.table + quoteChar_;
            matched += (matched.empty() ? "" : " AND ") + table + "." + quoteChar_ +
                       other.columns[0] + quoteChar_ + " IS NOT NULL";
            joins += " LEFT JOIN " + table + " ON " + other.on;
        }
        std::string sql = "SELECT count(*), count(CASE WHEN " + matched + " THEN 1 END) FROM " +
                          quoteChar_ + firstTable_.table + quoteChar_ + joins +
                          (firstTable_.where.empty() ? "" : " WHERE " + firstTable_.where);
        long rows[2] = {-1, -1};
        if (othersKeptUnique() && odbcOk(odbc.SQLExecDirect(stmt, sqlChars(sql), SQL_NTS)) &&
            odbcOk(odbc.SQLFetch(stmt))) {
            for (int k = 0; k < 2; ++k) {
                char buffer[32] = {0};
                SQLLEN indicator = 0;
                if (odbcOk(odbc.SQLGetData(stmt, static_cast<SQLUSMALLINT>(k + 1), SQL_C_CHAR,
                                           buffer, sizeof buffer, &indicator)) &&
                    indicator != SQL_NULL_DATA)
                    rows[k] = std::atol(buffer);
            }
        }
        odbc.SQLFreeStmt(stmt, SQL_CLOSE);
        if (rows[0] >= 0 && rows[1] >= 0) {
            Connection::freeStatement(stmt);
            setCount(rows[1]);
            walkChanges_ = connection_.changes();
            walkable_ = rows[0] == rows[1];
            walkSql_ = firstTable_.sql;
            walkMarks_.clear();
            return rows[1];
        }
    }
    if (sliced_) {
        // The order does not change the number of rows; without it the server counts along
        // whichever index is cheapest instead of walking the ordering one.
        std::string text = sqlText_;
        size_t orderBy = selectShape(sqlText_).orderBy;
        if (!wrapped_ && orderBy != std::string::npos) text.resize(orderBy);
        std::string sql = "SELECT count(*) FROM (" + adaptSql(text, dialect_) + ") kerto_count";
        if (odbcOk(odbc.SQLExecDirect(stmt, sqlChars(sql), SQL_NTS)) &&
            odbcOk(odbc.SQLFetch(stmt))) {
            char buffer[32] = {0};
            SQLLEN indicator = 0;
            if (odbcOk(odbc.SQLGetData(stmt, 1, SQL_C_CHAR, buffer, sizeof buffer, &indicator)))
                n = std::atol(buffer);
        }
    } else if (odbcOk(odbc.SQLExecDirect(stmt, sqlChars(adaptSql(sqlText_, dialect_)), SQL_NTS))) {
        n = 0;
        while (odbcOk(odbc.SQLFetch(stmt))) ++n;
    }
    Connection::freeStatement(stmt);
    setCount(n);
    return n;
}

long Cursor::countRows() {
    if (!opened_ || columns_.empty()) return rowCount_ = -1;
    if (countChanges_ != connection_.changes()) count_ = -1;  // the rows may have changed since
    rowCount_ = knownCount();
    if (rowCount_ >= middleKeyFrom && dialect_ == kDialectMysql && walkReady())
        walkTo(rowCount_ / 2);
    return rowCount_;
}

int Cursor::describe(SQLHSTMT stmt) {
    columns_.clear();
    SQLSMALLINT count = 0;
    if (!odbcOk(odbc.SQLNumResultCols(stmt, &count)) || count <= 0) {
        status_ = SQL_SUCCESS_WITH_INFO;
        values_.clear();
        return status_;
    }
    columns_.resize(static_cast<size_t>(count));
    for (SQLSMALLINT i = 1; i <= count; ++i) {
        CursorColumn& c = columns_[static_cast<size_t>(i - 1)];
        SQLCHAR name[256] = {0};
        SQLSMALLINT nameLength = 0, type = 0, decimals = 0, nullable = 0;
        SQLULEN size = 0;
        odbc.SQLDescribeCol(stmt, static_cast<SQLUSMALLINT>(i), name, sizeof name, &nameLength,
                            &type, &size, &decimals, &nullable);
        c.name = reinterpret_cast<const char*>(name);
        c.sqlType = type;
        c.size = adjustedSize(type, size);
        c.decimals = decimals;
        c.nullFlag = false;
    }
    values_.assign(columns_.size(), std::string());
    return SQL_SUCCESS;
}

// The text the slices are made of. MariaDB plans a join ordered by the first table's columns
// by reading the other table first and sorting everything for every slice; joined in the order
// written, it walks the first table's index and stops after the slice.
std::string Cursor::readingText(const std::string& sql) const {
    if (dialect_ != kDialectMysql) return sql;
    SelectShape shape = selectShape(sql);
    if (!shape.isSelect || shape.orderList.empty()) return sql;
    std::vector<std::string> tables = fromTableList(sql);
    std::vector<OrderKey> keys = parseOrderKeys(shape.orderList);
    if (tables.size() < 2 || keys.empty()) return sql;
    int first = tableNumber(tables[0]);
    if (first < 0) return sql;
    for (const OrderKey& k : keys)
        if (kerto::fieldIndex(first, k.column) < 0) return sql;
    return withStraightJoin(sql);
}

int Cursor::execute() {
    releaseStatement();
    resetWindow();
    columns_.clear();
    values_.clear();
    count_ = -1;
    rowCount_ = -1;
    sliceLength_ = 0;
    seek_ = seekBack_ = rowValues_ = false;
    lastKeyKnown_ = false;
    tieRun_ = 0;
    tieExact_ = true;
    marks_.clear();
    marksChanges_ = -1;
    marksFailed_ = false;
    countChanges_ = -1;
    firstTable_ = {};
    oneTable_ = false;
    walkSql_.clear();
    walkChanges_ = -1;
    walkable_ = false;
    walkMarks_.clear();
    readSql_ = readingText(sqlText_);
    straight_ = readSql_ != sqlText_;
    SelectShape shape = selectShape(readSql_);
    sliced_ = shape.isSelect;
    wrapped_ = shape.isSelect && shape.hasLimit;
    reverseSql_.clear();
    if (sliced_ && !wrapped_ && !shape.orderList.empty()) {
        std::string reversed = reverseOrderList(shape.orderList);
        if (!reversed.empty())
            reverseSql_ = readSql_.substr(0, shape.orderBy) + "ORDER BY " + reversed;
    }
    bool ok = openStream(kForward, 0);
    if (!ok && sliced_) {
        // Should the slicing not suit the statement, it is read as it stands.
        sliced_ = wrapped_ = straight_ = false;
        readSql_ = sqlText_;
        reverseSql_.clear();
        ok = openStream(kForward, 0);
    }
    if (!ok) {
        status_ = SQL_ERROR;
        logText(sqlText_);
        userIo().waitCursor(false);
        connection_.reportError(stream_);
        releaseStatement();
        return status_;
    }
    windowFrame_ = kForward;
    windowFirst_ = 0;
    status_ = SQL_SUCCESS;
    int rc = describe(stream_);
    if (sliced_) setUpSeek(shape.orderList, shape.orderBy);
    if (seek_) {
        oneTable_ = fromTableList(sqlText_).size() == 1;
        if (!oneTable_) firstTable_ = firstTableKeys(sqlText_, quoteChar_);
    }
    return rc;
}

int Cursor::open(int fetchOffset) {
    quoteChar_ = connection_.quoteChar();
    dialect_ = connection_.dialect();
    opened_ = false;
    if (execute() == SQL_ERROR) return status_;
    position_ = 0;
    fromEnd_ = 0;
    frame_ = kForward;
    index_ = -1;
    openOffset_ = fetchOffset;
    if (columns_.empty()) {
        // Nothing to fetch: a statement without a result set belongs in execute().
        releaseStatement();
        status_ = SQL_ERROR;
        return status_;
    }
    opened_ = true;
    if (fetchOffset == 0) {
        // Drivers that start on the first row.
        const Row* row = rowAt(kForward, 0);
        index_ = 0;
        status_ = statusFor(row);
        load(row);
        return status_;
    }
    return skip(fetchOffset);
}

void Cursor::openEmpty(const std::vector<CursorColumn>& columns) {
    releaseStatement();
    resetWindow();
    quoteChar_ = connection_.quoteChar();
    dialect_ = connection_.dialect();
    columns_ = columns;
    values_.assign(columns_.size(), std::string());
    // Any move runs the statement itself, which finds no row either.
    readSql_ = sqlText_;
    sliced_ = wrapped_ = straight_ = seek_ = seekBack_ = rowValues_ = false;
    reverseSql_.clear();
    count_ = rowCount_ = -1;
    position_ = 0;
    fromEnd_ = 0;
    frame_ = kForward;
    index_ = 0;
    onRow_ = false;
    opened_ = true;
    status_ = SQL_NO_DATA;
}

int Cursor::reopen(const std::string& sqlText) {
    if (!sqlText.empty()) sqlText_ = sqlText;
    return open(openOffset_);
}

// The return code of a move that found the row, or did not.
int Cursor::statusFor(const Row* row) const {
    return row ? SQL_SUCCESS : (streamError_ ? SQL_ERROR : SQL_NO_DATA);
}

long Cursor::rowNumber() const {
    if (!onRow_) return -1;
    if (frame_ == kForward) return index_ + 1;
    return count_ >= 0 ? count_ - index_ : -1;
}

void Cursor::load(const Row* row) {
    onRow_ = row != nullptr;
    if (!row) {
        for (auto& v : values_) v.clear();
        return;
    }
    for (size_t i = 0; i < values_.size() && i < row->size(); ++i) values_[i].assign((*row)[i]);
}

// Puts the cursor on the first row counted in a frame: the top, or the bottom from the end.
int Cursor::landOnEnd(Frame frame) {
    const Row* row = rowAt(frame, 0);
    frame_ = frame;
    index_ = 0;
    fromEnd_ = frame == kReverse ? 1 : 0;
    position_ = 0;
    status_ = statusFor(row);
    load(row);
    return status_;
}

int Cursor::goTop() {
    if (landOnEnd(kForward) == SQL_ERROR) {
        userIo().waitCursor(false);
        connection_.reportError(stream_);
    }
    return status_;
}

int Cursor::goBottom() {
    return landOnEnd(kReverse);
}

int Cursor::goTo(long n) {
    // Absolute row numbers count from 1; negative ones from the last row.
    const Row* row = nullptr;
    if (n > 0) {
        row = rowAt(kForward, n - 1);
        frame_ = kForward;
        index_ = n - 1;
    } else if (n < 0) {
        row = rowAt(kReverse, -n - 1);
        frame_ = kReverse;
        index_ = -n - 1;
    } else {
        frame_ = kForward;
        index_ = -1;
    }
    status_ = statusFor(row);
    fromEnd_ = 0;
    position_ = n;
    load(row);
    return status_;
}

int Cursor::skip(long n) {
    status_ = SQL_SUCCESS;
    clearFields();
    if (columns_.empty()) return status_ = SQL_ERROR;
    const Row* row = nullptr;
    if (n == 0) {
        // A refresh reads the row again from the database.
        Frame frame = frame_;
        long index = index_;
        resetWindow();
        releaseStatement();
        row = rowAt(frame, index);
        status_ = statusFor(row);
    } else if (n > 0) {
        // Towards the end: forward rows count up, rows from the end count down.
        long target = frame_ == kForward ? index_ + n : index_ - n;
        row = target >= 0 ? rowAt(frame_, target) : nullptr;
        if (row) {
            index_ = target;
            position_ += n;
        } else {
            status_ = streamError_ ? SQL_ERROR : SQL_NO_DATA;
            // Past the last row: from there one step back is the last row again.
            position_ = 1;
            fromEnd_ = 1;
            frame_ = kReverse;
            index_ = -1;
        }
    } else {
        long target = frame_ == kForward ? index_ + n : index_ - n;
        row = target >= 0 ? rowAt(frame_, target) : nullptr;
        if (row) {
            index_ = target;
            position_ += n;
        } else {
            bool failed = streamError_;
            position_ = 0;
            fromEnd_ = 0;
            if (failed) {
                status_ = SQL_ERROR;
            } else {
                // Passing the beginning leaves the cursor on the first row; the caller
                // still learns from the status that it got there.
                row = rowAt(kForward, 0);
                frame_ = kForward;
                index_ = 0;
                status_ = SQL_NO_DATA;
            }
        }
    }
    load(row);
    return status_;
}

void Cursor::getPosition(int& fromEnd, long& position) const {
    fromEnd = fromEnd_;
    position = position_;
}

int Cursor::setPosition(int fromEnd, long position) {
    if (fromEnd) {
        goBottom();
        return skip(position);
    }
    if (position < 1) return goTop();
    return goTo(position);
}

// The saved place is the row itself, moved back by adjust rows, so that restoring lands on
// exactly that row whichever way the cursor got there (the position numbers of goTo and of
// steps from the top differ by one).
void Cursor::savePosition(long adjust) {
    savedPosition_ = position_ - adjust;
    savedFromEnd_ = fromEnd_;
    savedFrame_ = frame_;
    savedIndex_ = frame_ == kForward ? index_ - adjust : index_ + adjust;
}

int Cursor::restorePosition() {
    if (savedFrame_ == kForward && savedIndex_ <= 0) return goTop();
    if (savedFrame_ == kReverse && savedIndex_ <= 0) return goBottom();
    const Row* row = rowAt(savedFrame_, savedIndex_);
    if (!row) {
        // The rows changed meanwhile: the nearest end.
        return savedFrame_ == kForward ? goBottom() : goTop();
    }
    frame_ = savedFrame_;
    index_ = savedIndex_;
    fromEnd_ = savedFromEnd_;
    position_ = savedPosition_;
    status_ = SQL_SUCCESS;
    load(row);
    return status_;
}

const CursorColumn* Cursor::column(int number) const {
    if (number < 1 || number > columnCount()) return nullptr;
    return &columns_[static_cast<size_t>(number - 1)];
}

const std::string& Cursor::field(int number) const {
    if (number < 1 || number > static_cast<int>(values_.size())) return emptyText_;
    return values_[static_cast<size_t>(number - 1)];
}

// A back-quoted name finds the column written inside the quotes; other names must match
// exactly.
int Cursor::columnByName(std::string_view name) const {
    for (size_t i = 0; i < columns_.size(); ++i) {
        const std::string& column = columns_[i].name;
        if (!name.empty() && name[0] == '`') {
            std::string_view inner = name.substr(1);
            if (inner.compare(0, column.size(), column) == 0 &&
                (inner.size() == column.size() || inner[column.size()] == '`'))
                return static_cast<int>(i + 1);
        } else if (name == column) {
            return static_cast<int>(i + 1);
        }
    }
    return 0;
}

const std::string& Cursor::field(std::string_view name) const {
    return field(columnByName(name));
}

int Cursor::fieldType(int number) const {
    const CursorColumn* c = column(number);
    return c ? c->sqlType : 0;
}

int Cursor::fieldType(std::string_view name) const {
    return fieldType(columnByName(name));
}

long Cursor::fieldSize(int number) const {
    const CursorColumn* c = column(number);
    return c ? static_cast<long>(c->size) : 0;
}

long Cursor::fieldSize(std::string_view name) const {
    return fieldSize(columnByName(name));
}

int Cursor::fieldIndex(std::string_view name) const {
    if (!name.empty() && (name[0] == '`' || (!quoteChar_.empty() && name[0] == quoteChar_[0]))) {
        name = name.substr(1);
        if (!name.empty()) name.remove_suffix(1);
    }
    for (size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].name == name) return static_cast<int>(i + 1);
    return -1;
}

int Cursor::setField(int number, std::string_view text) {
    const CursorColumn* c = column(number);
    if (!c || text.data() == nullptr) return 0;
    std::string& v = values_[static_cast<size_t>(number - 1)];
    v.assign(text);
    cutToCharacters(v, c->size);
    if (c->sqlType == SQL_BIT && !v.empty()) {
        if (v[0] == 'F') v[0] = '0';
        if (v[0] == 'T') v[0] = '1';
    }
    return 1;
}

int Cursor::setField(std::string_view name, std::string_view text) {
    int index = fieldIndex(name);
    if (index < 1 || name.empty() || name[0] == '`' || name[0] == quoteChar_[0]) return 0;
    return setField(index, text);
}

int Cursor::setNull(int number, int flag) {
    if (number < 1 || number > columnCount()) return 0;
    columns_[static_cast<size_t>(number - 1)].nullFlag = flag != 0;
    return 1;
}

int Cursor::setNull(std::string_view name, int flag) {
    for (size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].name == name) return setNull(static_cast<int>(i + 1), flag);
    return 0;
}

void Cursor::clearFields() {
    for (auto& v : values_) v.clear();
    for (auto& c : columns_) c.nullFlag = false;
}

}  // namespace kerto
