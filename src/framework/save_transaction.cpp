/*
 * Collects the texts that SavedValue<>::Write would put on disk: the constructor points
 * SavedValue<>::pending at held_, and Commit detaches it, writes the journal and sends each text
 * through Write again, this time to its file. The static g_open marks the one transaction that is
 * collecting; those opened meanwhile pass their notes to it and leave the commit to it. After an
 * explicit Commit the caller runs Finish, while the destructor does both steps itself if Commit
 * was not called. Recover replays a leftover journal at start-up and leaves Finish to its caller
 * too.
 */
#include "framework/save_transaction.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/platform/files.h"
#include "framework/saved_value.h"

namespace game {
namespace {

using nlohmann::json;

// The journal names keys, not paths: a damaged journal can only ever touch files of the values' folder.
bool IsPlainKey(const std::string& key) {
    return !key.empty() && key != "." && key != ".." && key.find('/') == std::string::npos &&
           key.find('\0') == std::string::npos;
}

std::string KeyOf(const std::string& path) {
    // The slash belongs to the match: in context "save6" a path ending in "save6/win" gives the
    // key "win", while one in the sibling folder "save6.wiped" is refused.
    const std::string folder = SavedValue<>::ContextPath() + "/";
    if (path.compare(0, folder.size(), folder) != 0)
        throw std::logic_error("SaveTransaction: '" + path + "' is not a saved value of " + folder);
    return path.substr(folder.size());
}

SaveTransaction* g_open = nullptr;

}  // namespace

std::string SaveTransaction::JournalPath() {
    return SavedValue<>::ContextPath() + ".journal";
}

SaveTransaction::SaveTransaction() {
    if (g_open) return;  // joins the open one
    outer_ = true;
    g_open = this;
    SavedValue<>::pending = &held_;
}

SaveTransaction::~SaveTransaction() {
    if (!outer_) return;
    // After an explicit Commit the journal stays for the caller's Finish, and a transaction opened
    // since then keeps its own pending and g_open.
    if (committed_) return;
    try {
        Commit();
        Finish();
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("VANDREL LITE: saving a group of values failed: ") + e.what());
    } catch (...) {
        // A destructor must not throw, not even what a test's files hook throws to play dead.
    }
    SavedValue<>::pending = nullptr;
    g_open = nullptr;
}

void SaveTransaction::Note(const std::string& key, const std::string& value) {
    if (g_open && g_open != this) {
        g_open->Note(key, value);
        return;
    }
    notes_[key] = value;
}

void SaveTransaction::Commit() {
    if (!outer_ || committed_) return;  // the outer transaction commits, once
    // Detached before the writes below: with pending still set, Write would append to the
    // held-back list instead of reaching the files.
    SavedValue<>::pending = nullptr;
    g_open = nullptr;
    std::vector<std::pair<std::string, std::string>> held = std::move(held_);
    held_.clear();
    committed_ = true;
    if (held.empty() && notes_.empty()) return;
    json files = json::object();
    for (const auto& [path, text] : held) files[KeyOf(path)] = text;
    const std::string journal = json{{"files", files}, {"notes", notes_}}.dump();
    bool journaled = true;
    try {
        engine::files::CreateDirectories(SavedValue<>::ContextPath());
        engine::files::WriteAtomic(JournalPath(), journal);
    } catch (const std::exception& e) {
        // The values still go out one by one: better most of them than none.
        journaled = false;
        engine::Log::Warning(std::string("VANDREL LITE: cannot write the save journal (") + e.what() +
                             "); saving the values one by one");
    }
    // Write catches a failed file write and counts it, so one value that cannot be saved does not
    // stop those after it.
    for (const auto& entry : held) SavedValue<>::Write(entry.first, [&entry] { return entry.second; });
    if (!journaled) notes_.clear();
}

void SaveTransaction::Finish() {
    if (engine::files::Exists(JournalPath())) engine::files::RemoveAll(JournalPath());
}

std::optional<std::map<std::string, std::string>> SaveTransaction::Recover() {
    SavedValue<>::CleanUpInterruptedReset();
    const std::string path = JournalPath();
    engine::files::ReadResult r = engine::files::Read(path, SavedValue<>::kMaxFileBytes * 16);
    if (r.error == engine::files::ReadResult::Error::Missing) return std::nullopt;
    auto drop = [&](const std::string& why) -> std::optional<std::map<std::string, std::string>> {
        engine::Log::Warning("VANDREL LITE: the save journal '" + path + "' " + why + "; it is dropped");
        Finish();
        return std::nullopt;
    };
    if (!r.text) return drop("cannot be read (" + r.why + ")");
    // With exceptions turned off, a syntax error gives a discarded value, which is not an object
    // and so ends in the drop below.
    json j = json::parse(*r.text, nullptr, false);
    if (!j.is_object() || !j.contains("files") || !j["files"].is_object()) return drop("is damaged");
    std::map<std::string, std::string> notes;
    if (j.contains("notes") && j["notes"].is_object())
        for (const auto& [key, value] : j["notes"].items())
            if (value.is_string()) notes[key] = value.get<std::string>();
    int written = 0;
    for (const auto& [key, value] : j["files"].items()) {
        if (!IsPlainKey(key) || !value.is_string()) continue;
        const std::string text = value.get<std::string>();
        // Whole texts are written, not changes, so a replay that is cut short can run again from
        // the start while the journal exists.
        SavedValue<>::Write(SavedValue<>::ContextPath() + "/" + key, [&text] { return text; });
        ++written;
    }
    engine::Log::Info("VANDREL LITE: finished saving " + std::to_string(written) +
                      " values that the last run had begun to save together");
    return notes;
}

}  // namespace game
