// One SELECT over the connection, positioned on one row at a time, with every column of
// the current row held as text.
//
// The drivers' own scrollable cursors keep the whole result in memory, so the cursor does
// its own scrolling: it reads the result in slices through forward-only statements
// (LIMIT/OFFSET, or the ORDER BY turned round for rows counted from the end) and keeps a
// bounded window of rows around the current one. Positions and return codes follow the
// classic scrollable-cursor rules the callers were written for.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "db/cursor_column.h"
#include "db/odbc_api.h"
#include "db/seek.h"

namespace kerto {

class Connection;

class Cursor {
  public:
    Cursor(Connection& connection, std::string sqlText, std::string name);
    ~Cursor();
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

    int open(int fetchOffset);
    // Stands as if the statement had been run and returned no row, with these columns: the
    // writer's empty cursor over a table whose columns are already known.
    void openEmpty(const std::vector<CursorColumn>& columns);
    // Runs the statement again (a new text when given) with the last open's fetch offset.
    int reopen(const std::string& sqlText = {});
    void close();

    int goTop();
    int goBottom();
    int skip(long n);
    int goTo(long n);
    void getPosition(int& fromEnd, long& position) const;
    int setPosition(int fromEnd, long position);
    void savePosition(long adjust);
    int restorePosition();

    const std::string& field(int number) const;
    const std::string& field(std::string_view name) const;
    int fieldType(int number) const;
    int fieldType(std::string_view name) const;
    long fieldSize(int number) const;
    long fieldSize(std::string_view name) const;
    int fieldIndex(std::string_view name) const;
    int setField(int number, std::string_view text);
    int setField(std::string_view name, std::string_view text);
    int setNull(int number, int flag);
    int setNull(std::string_view name, int flag);
    void clearFields();

    void setWhere(std::string text) { where_ = std::move(text); }
    const std::string& where() const { return where_; }

    const std::string& name() const { return name_; }
    const std::string& sqlText() const { return sqlText_; }
    int status() const { return status_; }
    void setStatus(int status) { status_ = status; }
    // -1 until countRows() has counted the result.
    long rowCount() const { return rowCount_; }
    // Counts the rows of the result with a count query and keeps the number in rowCount.
    long countRows();
    int columnCount() const { return static_cast<int>(columns_.size()); }
    const CursorColumn* column(int number) const;
    const std::string& quoteChar() const { return quoteChar_; }
    int dialect() const { return dialect_; }
    bool isOpen() const { return opened_; }
    // True while the cursor stands on a row (not before the first or past the last).
    bool onRow() const { return onRow_; }
    // The 1-based number of the current row counted from the top, when it is known (rows
    // counted from the end need the count); -1 otherwise.
    long rowNumber() const;
    Connection& connection() const { return connection_; }

    // Ends the forward read in progress (the connection asks before commit and rollback).
    void releaseStatement();

    // For tests: the rows between two kept keys, the keys one statement reads while they are
    // gathered, and the rows from which a count also finds the middle row's key; 0 puts back
    // the program's values.
    static void setKeyMarkSpacing(long rowsBetween, long keysPerStatement, long middleFrom = 0);
    // For tests and benchmarks: true while jumps walk the keys of the first table of a join
    // alone, that table having been found to stand for the whole result.
    bool walksFirstTable() const;

  private:
    enum Frame { kForward = 0, kReverse = 1 };
    using Row = std::vector<std::string>;
    // The ordering key of a row that starts a run of equal keys, and that row's number (0-based
    // from the top): a jump seeks from the nearest one instead of counting rows from an end.
    struct KeyMark {
        std::vector<std::string> key;
        long index = 0;
    };

    int execute();
    int describe(SQLHSTMT stmt);
    bool openStream(Frame frame, long start, const KeyMark* mark = nullptr, long length = 0);
    bool readStreamRow(Row& row);
    const Row* rowAt(Frame frame, long index);
    const Row* rowFromStream(Frame frame, long index);
    long knownCount();
    std::string sliceSql(Frame frame, long start, long length) const;
    std::string readingText(const std::string& sql) const;
    void resetWindow();
    void load(const Row* row);
    int statusFor(const Row* row) const;
    int landOnEnd(Frame frame);
    int columnByName(std::string_view name) const;
    bool readValue(SQLHSTMT stmt, int column, const CursorColumn& c, std::string& out);
    void setUpSeek(const std::string& orderList, size_t orderBy);
    void noteKey(const Row& row, const std::vector<bool>& nulls);
    std::string seekSql(Frame frame, const std::vector<std::string>& key, bool inclusive,
                        long length) const;
    std::string seekWhere(Frame frame, const std::vector<std::string>& key, bool inclusive) const;
    std::string seekSelect() const;
    const KeyMark* keyMarkBefore(long index);
    bool gatherKeyMarks();
    bool sameRun(const std::vector<std::string>& a, const std::vector<bool>& aNulls,
                 const std::vector<std::string>& b, const std::vector<bool>& bNulls) const;
    bool finishRun();
    bool executeStream(const std::string& sql);
    bool jumpKey(Frame frame, const KeyMark* from, long start, std::vector<std::string>& before,
                 std::vector<std::string>& at);
    bool readKeyPair(const std::string& sql, std::vector<std::string>& first,
                     std::vector<std::string>& second);
    std::string keyList() const;
    bool walkReady();
    bool othersKeptUnique();
    long countOf(const std::string& sql);
    const KeyMark* walkTo(long index);
    void setCount(long rows);

    Connection& connection_;
    int status_ = 0;
    int dialect_ = 0;
    long rowCount_ = -1;
    std::string quoteChar_;
    int fromEnd_ = 0;
    long position_ = 0;
    std::string name_;
    std::string where_;
    std::string sqlText_;
    std::string readSql_;  // the text slices are made of (a join order hint added, perhaps)
    std::vector<CursorColumn> columns_;
    Row values_;
    std::string emptyText_;
    long savedPosition_ = 0;
    int savedFromEnd_ = 0;
    int openOffset_ = 1;
    bool opened_ = false;
    bool onRow_ = false;

    // How the statement can be read in slices.
    bool sliced_ = false;     // LIMIT/OFFSET may be put after it
    bool wrapped_ = false;    // it has a LIMIT of its own, so slices wrap it
    std::string reverseSql_;  // the statement with its order turned round, if any
    long count_ = -1;         // rows in the result, once known
    long countChanges_ = -1;  // the connection's change number when they were counted

    // The current row: its frame and index there (-1: before the first row of the frame).
    Frame frame_ = kForward;
    long index_ = -1;

    Frame savedFrame_ = kForward;
    long savedIndex_ = 0;

    // Window of rows read most recently, all from one frame.
    std::deque<Row> window_;
    Frame windowFrame_ = kForward;
    long windowFirst_ = 0;

    // The forward-only statement being read.
    SQLHSTMT stream_ = nullptr;
    Frame streamFrame_ = kForward;
    long streamNext_ = 0;  // index of the row the next fetch returns
    long streamEnd_ = -1;  // index where this slice ends (-1: open-ended)
    long sliceLength_ = 0;
    bool streamError_ = false;
    std::string scratch_;
    std::vector<bool> nulls_;

    // Seeking from the last row read instead of counting rows with OFFSET, where the order is
    // by plain columns of the result. SQLite walks its index from a key only for a row-value
    // comparison, so there it seeks forward through orders whose keys all ascend.
    bool seek_ = false;
    bool seekBack_ = false;   // in the reverse frame too
    bool rowValues_ = false;  // forward seeks as one row-value comparison
    bool straight_ = false;   // the text joins its tables in the order written
    std::vector<OrderKey> keys_;
    std::vector<int> keyColumns_;  // 0-based result columns of the keys
    std::vector<bool> keyNumeric_;
    std::string unorderedSql_;          // the statement without its ORDER BY
    std::vector<std::string> lastKey_;  // key of the last row read from the stream
    bool lastKeyKnown_ = false;         // false also when a key value was NULL
    long tieRun_ = 0;                   // rows read so far that share lastKey_
    bool tieExact_ = false;             // tieRun_ counts the whole run, not just this slice's part
    // While the rest of a run of equal keys is read, the rows of it already read (they come
    // again and are passed over) and the length of the slice that follows.
    bool readingRun_ = false;
    std::vector<Row> runSeen_;
    long runNextLength_ = 0;

    // Kept keys of rows some thousands apart, gathered by one pass over the ordering keys when
    // a jump first needs them and cannot walk to its row (see below); they hold while the
    // connection's change number stays.
    std::vector<KeyMark> marks_;
    long marksChanges_ = -1;  // the change number they were gathered at (-1: none)
    bool marksFailed_ = false;

    // A jump can instead walk the ordering keys alone from the nearest row whose number is
    // known (the top, the bottom, or a row found by an earlier walk) when they can be read
    // without the rest of the result: from the statement itself for one table, or from the
    // first table of a join whose rows stand for the join's one for one.
    FirstTableKeys firstTable_;
    bool oneTable_ = false;
    std::string walkSql_;    // the statement the keys are walked in
    long walkChanges_ = -1;  // the change number walkSql_ was judged at (-1: not yet)
    bool walkable_ = false;
    std::vector<KeyMark> walkMarks_;  // rows found by walks, in order
};

}  // namespace kerto
