#pragma once
// Groups saved-value assignments that must reach the disk all or nothing (a win, a restart): while a
// transaction is open every assignment is held back; Commit writes one journal file atomically (the
// commit point), then each value file. A run killed after the journal was written finishes its writes at
// the next start (Recover), before any value is read; one killed earlier never wrote any of them. The
// journal also carries notes: what the committing code still has to do once the values are on disk
// (reporting a win), handed back by Recover so that it is done exactly once. Every value file keeps
// its own format; the journal lies beside the values' folder.

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace game {

/// An all-or-nothing group of saved-value writes, with a journal replayed on the next start.
class SaveTransaction {
public:
    /// Opens the transaction; one inside another joins the outer one.
    SaveTransaction();
    /// Commits what is still held back (so the disk never falls behind memory) and, if Commit was not
    /// called, finishes at once. Never throws.
    ~SaveTransaction();
    SaveTransaction(const SaveTransaction&) = delete;
    SaveTransaction& operator=(const SaveTransaction&) = delete;

    /// Kept in the journal until Finish: what is left to do after the values are on disk.
    void Note(const std::string& key, const std::string& value);
    /// Writes the journal, then every held-back value; the journal stays until Finish.
    void Commit();
    /// Removes the journal: everything it promised is done.
    static void Finish();

    /// The journal a killed run left: its values are written now and its notes returned (nothing when
    /// there is none; a journal that cannot be read is dropped with a warning). Call Finish once the
    /// notes are dealt with.
    static std::optional<std::map<std::string, std::string>> Recover();
    /// "<persistent data>/<context>.journal".
    static std::string JournalPath();

private:
    bool outer_ = false;
    bool committed_ = false;
    std::vector<std::pair<std::string, std::string>> held_;
    std::map<std::string, std::string> notes_;
};

}  // namespace game
