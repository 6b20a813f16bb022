/*
 * Keeps the waiting announcements and the two interface sign-ups in one state per engine context,
 * which the static functions below read and change.
 */
#include "events/news_queue.h"

#include "engine/core/context.h"

namespace game {
namespace {
// Both pointers are borrowed, so their owners must sign off before they go. A test reset drops
// only the messages.
struct NewsState {
    std::deque<NewsMessage> messages;
    INewsDisplay* display = nullptr;
    IHeroOffers* offers = nullptr;
    void ResetForTests() { messages.clear(); }
};
NewsState& State() { return engine::Context::Get<NewsState>(); }
}  // namespace

void NewsQueue::Enqueue(NewsMessage message) {
    State().messages.push_back(std::move(message));
    // Pushed first, so an idle display finds the message; a busy one is left alone.
    if (INewsDisplay* d = State().display; d && !d->displaying()) d->DisplayNext();
}
std::deque<NewsMessage>& NewsQueue::Messages() { return State().messages; }
INewsDisplay* NewsQueue::display() { return State().display; }
void NewsQueue::SetDisplay(INewsDisplay* display) { State().display = display; }
// The comparison keeps an old panel that signs off late from removing its successor.
void NewsQueue::ClearDisplay(const INewsDisplay* display) {
    if (State().display == display) State().display = nullptr;
}

IHeroOffers* IHeroOffers::global() { return State().offers; }
void IHeroOffers::SetGlobal(IHeroOffers* offers) { State().offers = offers; }
void IHeroOffers::ClearGlobal(const IHeroOffers* offers) {
    if (State().offers == offers) State().offers = nullptr;
}

}  // namespace game
