// The bracket every posting runs in: its lock regions, one transaction, and the way out on
// every path.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace kerto {

class Connection;
class DeferredOdbcErrors;
class LockFile;

class PostingBracket {
  public:
    // Takes the regions in the order given, without waiting. At the first refusal it shows
    // busyMessage (or why the regions cannot be used at all), releases what it took and is
    // not held. Once every region is held, the transaction starts from what the other
    // workstations have committed, so that the reads that decide the writes are current.
    // While the regions are held nothing is shown: the database's errors wait for the way out.
    PostingBracket(Connection& connection, LockFile& locks, std::vector<int> regions,
                   const std::string& busyMessage);
    // Rolls back unless committed, then releases every region taken.
    ~PostingBracket();
    PostingBracket(const PostingBracket&) = delete;
    PostingBracket& operator=(const PostingBracket&) = delete;

    bool held() const { return held_; }

    // For a posting that takes no number: makes it wait for, and then hold off, the postings
    // of every other workstation, even one that does not share the lock regions. The counter
    // row of the line positions is the one every numbering posting takes first, so holding it
    // (a row lock on a server, the write lock on an embedded database) orders them all. 1 or 0.
    int orderPostings();

    // Commits the transaction and releases the regions; 1 when it was kept. A failed commit
    // was rolled back (the connection says so), and the bracket will not roll back again. The
    // posting has closed its own cursors before, so that the commit re-reads nothing of it.
    int commit();
    // Rolls back now and releases the regions (the destructor then does nothing more).
    void rollback();
    // Rolls back, releases every region, then shows why in one message that carries the
    // database's own text when it gave one; 0, for the posting to return. Also after a
    // failed commit.
    int fail(const std::string& text);
    // The database's text of the first error of the transaction, once it has ended.
    const std::string& databaseText() const { return databaseText_; }

  private:
    Connection& connection_;
    LockFile& locks_;
    void release();

    std::vector<int> taken_;
    std::unique_ptr<DeferredOdbcErrors> deferred_;
    std::string databaseText_;
    bool held_ = false;
    bool finished_ = false;
};

}  // namespace kerto
