// Courtship, mating and births of a person; the coin burst of a popped bubble; re-creating the saved
// population at start-up.

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <limits>
#include <stdexcept>
#include <vector>

#include "economy/game_config.h"
#include "economy/game_state_service.h"
#include "economy/gameplay_service.h"
#include "economy/hud_link.h"
#include "engine/core/engine_loop.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/render/camera.h"
#include "engine/tween/tweens.h"
#include "framework/coroutine_builder.h"
#include "framework/haptic_service.h"
#include "framework/utils/ienumerable_extensions.h"
#include "framework/utils/linq_extensions.h"
#include "framework/utils/vector_extensions.h"
#include "population/human.h"
#include "population/human_appearance.h"
#include "population/poppable_bubble.h"
#include "population/time_window_counter.h"

namespace game {

using engine::Random;
using engine::Vec3;
namespace tween = engine::tween;

namespace {

constexpr float kHeartHeight = 10.0f;
constexpr float kCoinInterval = 0.15f;

// Lays a random 2D direction on the ground: its y becomes world z, and the height stays 0.
Vec3 GroundDirection() {
    const engine::Vec2 d = VectorExtensions::RandomDirection({0, 1});
    return {d.x, 0, d.y};
}

PoppableBubble& BubbleOn(engine::GameObject& object) {
    PoppableBubble* bubble = object.GetComponent<PoppableBubble>();
    if (!bubble) throw std::logic_error("Human: bubble template '" + object.name() + "' has no PoppableBubble");
    return *bubble;
}

// What a coin needs after its person may be gone: the coins outlive the bubble and the mother.
struct CoinSource {
    // Borrowed pointers. A coin in flight still calls haptics and gameplay and goes back to its
    // pool, so all three must outlive the coins.
    SceneObjectPool* pool;
    GameplayService* gameplay;
    HapticService* haptics;
};

// The coin source of one template's coins and one game's services, kept for as long as the process so that
// a money bubble's callback can name it by a pointer (a bubble may outlive the mother that had it).
const CoinSource& CoinSourceFor(SceneObjectPool* pool, GameplayService* gameplay, HapticService* haptics) {
    // A deque keeps references to its elements valid when it grows at the end, which a vector
    // would not; bubble callbacks hold pointers into it. The search below keeps one entry per
    // distinct trio.
    static std::deque<CoinSource> sources;
    for (const CoinSource& s : sources)
        if (s.pool == pool && s.gameplay == gameplay && s.haptics == haptics) return s;
    return sources.emplace_back(CoinSource{pool, gameplay, haptics});
}

// Both lookups that can throw come before the lease, so a failure leaves no coin outside the pool.
void SpawnCoin(const CoinSource& source, Vec3 position, float delay) {
    engine::Transform* target = HudLink::CoinTarget();
    if (!target) throw std::logic_error("Human::SpawnCoins: the HUD has set no coin target");
    engine::Camera* camera = engine::Camera::main();
    if (!camera) throw std::logic_error("Human::SpawnCoins: there is no main camera to place coins with");
    SceneObjectPool::Leased leased = source.pool->Lease();
    engine::Transform& coin = leased.item->transform();
    // As a child of the target, the coin has local position zero exactly at the target, which is
    // where the last move sends it.
    coin.SetParent(target, true);
    const Vec3 screen = camera->WorldToScreenPoint(position + Vec3{0, 1, 0} + GroundDirection());
    coin.SetPosition({screen.x, screen.y, 0});
    coin.SetLocalScale(Vec3::Zero());
    const engine::Vec2 burst = Random::Shared().InsideUnitCircle();
    // The callbacks run after this call has ended, and SpawnCoins passes a temporary source, so
    // the pointers are copied out rather than captured through the reference.
    GameplayService* gameplay = source.gameplay;
    HapticService* haptics = source.haptics;
    ReturnAction giveBack = leased.returnAction;
    // The burst takes the first 0.25 s; the flight starts at `delay` and takes 0.5 s. The fifth
    // coin of a round (j = 4) has a delay of 0.6 s and so lands at 1.1 s.
    tween::Sequence()
        .Append(tween::DOScale(coin, 0.33f, 0.25f).SetEase(tween::Ease::OutBack, 2.0f))
        .Join(tween::DOLocalMove(coin, {16 * burst.x, 0, 16 * burst.y}, 0.25f)
                  .SetRelative()
                  .SetEase(tween::Ease::OutCirc))
        .InsertCallback(delay, [haptics] { haptics->Impact(HapticImpactType::Medium); })
        .Insert(delay, tween::DOLocalMove(coin, Vec3::Zero(), 0.5f).SetEase(tween::Ease::InExpo))
        .Insert(delay, tween::DOScale(coin, 1.0f, 0.5f).SetEase(tween::Ease::OutQuad))
        .OnComplete([giveBack, gameplay] {
            // The money is credited only when the coin arrives, one coin value per landing, so the
            // balance rises along with the animation.
            giveBack();
            gameplay->EarnMoney(Human::kCoinValue);
        });
}

// m rounds of 5 m coins, 0.15 s apart within a round: 5 m^2 coins of 20 x m, 100 m^3 in all.
void SpawnCoinBurst(const CoinSource& source, Vec3 position) {
    // Read once, so that the size of the burst is fixed. With m = 2 there are two rounds of 10
    // coins, both using delays from 0 to 1.35 s, so coins leave in pairs.
    const int32_t m = source.gameplay->moneyMultiplier();
    for (int32_t round = 0; round < m; ++round)
        for (int32_t j = 0; j < 5 * m; ++j) SpawnCoin(source, position, static_cast<float>(j) * kCoinInterval);
}

}  // namespace

// ---- Mating ----------------------------------------------------------------------------------------

void Human::LeaseHearts(engine::Ref<engine::GameObject>& hearts) {
    // The handle in `hearts` is overwritten without giving back what it held, so a caller whose
    // slot may be full returns those hearts first, as Mate does.
    engine::GameObject* item = Effect(&PersonEffects::heartParticles).LeaseItem();
    hearts = item;
    tween::DOScale(item->transform(), 1.0f, 0.3f).SetEase(tween::Ease::OutBounce);
}

// The caller's handle is emptied before anything else, so a second call does nothing and the slot
// can take new hearts while the old ones still shrink.
void Human::ReturnHearts(engine::Ref<engine::GameObject>& hearts, bool shrink) {
    engine::GameObject* h = hearts.Get();
    hearts.Reset();
    if (!h) return;
    SceneObjectPool* pool = &Effect(&PersonEffects::heartParticles);
    if (!shrink) {
        pool->Return(h);
        return;
    }
    // The shrink gives them back: the person may live on or die meanwhile without holding them.
    const engine::Ref<engine::GameObject> item(h);
    tween::DOScale(h->transform(), 0.0f, 0.3f).SetEase(tween::Ease::InBack).OnComplete([pool, item] {
        if (engine::GameObject* o = item.Get()) pool->Return(o);
    });
}

void Human::ReturnBirthBubble() {
    engine::GameObject* b = birthBubble_.Get();
    birthBubble_.Reset();
    // Once its pop has given it back (and perhaps another mother has it now), it is no longer ours.
    if (b && b->activeSelf() && b->transform().parent() == &transform()) Effect(&PersonEffects::birthBubble).Return(b);
}

// Starts a mating that is run from this person's side alone: the timer, the hearts and mateFather
// are kept here, while the partner only gets the Mating state. MatingStep then follows it until
// EndMating.
void Human::Mate() {
    Human* p = hot_->partner.Get();
    if (!p) throw std::logic_error("Human::Mate: '" + name() + "' has no partner");
    // The hearts of a mating still running go back before the next one leases its own.
    if (hot_->timers & PersonRecord::kMating) ReturnHearts(mateHearts_, false);
    PeopleSystem::Instance().Wake(*p->rec_);
    hot_->state = State::Mating;
    p->hot_->state = State::Mating;
    rec_->mateFather = p;
    // NaN is unequal to every number, so no real midpoint can pass for the one already seen before
    // the hearts are first placed.
    rec_->heartsX = rec_->heartsZ = std::numeric_limits<float>::quiet_NaN();
    rec_->heartsSeen = 0;
    LeaseHearts(mateHearts_);
    rec_->mateStart = engine::Time::time();
    rec_->mateDuration = gameplay_->MatingDuration();
    StartTimer(PersonRecord::kMating);
}

void Human::MatingStep(float now) {
    const PersonHot& r = *hot_;
    Human* current = hot_->partner.Get();
    // The bond has to be mutual unless this person is pregnant: then a partner who now points
    // elsewhere is tolerated, but an empty partner link still ends the mating through the next
    // test.
    const bool partnerLeft = !r.pregnant && (!current || current->hot_->partner.Get() != this);
    if (partnerLeft || !current || gameState_->current() != GameState::Game) {
        EndMating(false);
        return;
    }
    // If the father is gone, her own position stands in for his and the hearts hover over her.
    // With the two at x = 2 and x = 6 they hang at x = 4.
    const Human* f = rec_->mateFather.Get();
    MoveMatingHearts((transform().position() + (f ? f->transform().position() : transform().position())) * 0.5f);
    if (TimerDue(rec_->mateStart, rec_->mateDuration, now)) EndMating(true);
}

void Human::MoveMatingHearts(Vec3 mid) {
    // The pass moves the hearts again only once this midpoint moves.
    rec_->heartsX = mid.x;
    // Height is not recorded, because the hearts are drawn at kHeartHeight whatever the ground
    // does.
    rec_->heartsZ = mid.z;
    rec_->heartsSeen = engine::Transform::PositionWrites();
    mid.y = kHeartHeight;
    if (engine::GameObject* h = mateHearts_.Get()) h->transform().SetPosition(mid);
}

// Shared end of a mating. An abort returns the hearts at once and calls Reject; a completed one
// releases the partner, shrinks the hearts, and then sends a man to Reject and a woman to
// StartPregnancy.
void Human::EndMating(bool completed) {
    hot_->timers &= static_cast<uint8_t>(~PersonRecord::kMating);
    // Kept in a local because the record is cleared before StartPregnancy needs it. The father is
    // the partner noted when the mating began, not whoever is the partner now.
    const engine::Ref<Human> father(rec_->mateFather.Get());
    rec_->mateFather.Reset();
    if (!completed) {
        ReturnHearts(mateHearts_, false);
        Reject();
        return;
    }
    if (Human* current = hot_->partner.Get()) current->Reject();
    ReturnHearts(mateHearts_, true);
    if (hot_->sex == Sex::Male) {
        Reject();
        return;
    }
    StartPregnancy(father);
}

void Human::MagicPregnant() {
    // Once expecting, a woman stays so: a second spell (cupid, baby boom) would give her two bubbles.
    if (hot_->pregnant || hot_->magicSpell) return;
    // Taken before Reject, so that the partner can still be released even if that call drops the
    // link.
    Human* partner = hot_->partner.Get();
    Reject();
    if (partner) partner->Reject();
    // This test comes after both have been released, so a man or a woman below matureAge loses the
    // partner here but gets no spell.
    if (hot_->sex != Sex::Female || hot_->age < config_->matureAge) return;
    hot_->state = State::Mating;  // awake: Reject woke her
    hot_->magicSpell = true;
    // Held like a mating's hearts, so that a death during the spell returns them too.
    LeaseHearts(spellHearts_);
    rec_->spellStart = engine::Time::time();
    StartTimer(PersonRecord::kSpell);
}

void Human::SpellStep(float now) {
    if (gameObject().destroyRequested()) {
        EndSpell(false);
        return;
    }
    // The hearts are not her children, so they are moved over her at each step of the spell.
    if (engine::GameObject* h = spellHearts_.Get()) {
        Vec3 p = transform().position();
        p.y = kHeartHeight;
        h->transform().SetPosition(p);
    }
    // A spell lasts a fixed 1 s, independent of MatingDuration.
    if (TimerDue(rec_->spellStart, 1.0f, now)) EndSpell(true);
}

void Human::EndSpell(bool completed) {
    hot_->timers &= static_cast<uint8_t>(~PersonRecord::kSpell);
    hot_->magicSpell = false;
    ReturnHearts(spellHearts_, completed);
    // A spell has no father. The empty handle travels through babyFather_ to Spawn as a null
    // partner, so the babies get random genes and no parents are set.
    if (completed)
        StartPregnancy({});
    else
        Reject();
}

// Runs whatever timers are set. The bits for the first frame, growth and birth are cleared before
// their handler is called, so a handler can set its own bit again without losing it; mating and
// spell clear theirs in EndMating and EndSpell. Each bit is tested afresh, so a change made by one
// handler is seen by the tests after it.
void Human::StepTimers(float now) {
    PersonHot& r = *hot_;
    if (r.timers & PersonRecord::kFirstFrame) {
        r.timers &= static_cast<uint8_t>(~PersonRecord::kFirstFrame);
        FirstFrame();
    }
    if ((r.timers & PersonRecord::kGrow) && TimerDue(rec_->growStart, rec_->growDuration, now)) {
        r.timers &= static_cast<uint8_t>(~PersonRecord::kGrow);
        GrownOneStep();
    }
    if (r.timers & PersonRecord::kMating) MatingStep(now);
    if (r.timers & PersonRecord::kSpell) SpellStep(now);
    if ((r.timers & PersonRecord::kBirth) && TimerDue(rec_->birthStart, rec_->birthDuration, now)) {
        r.timers &= static_cast<uint8_t>(~PersonRecord::kBirth);
        Birth();
    }
}

// ---- Pregnancy and birth ---------------------------------------------------------------------------

void Human::StartPregnancy(engine::Ref<Human> father) {
    // A pregnant woman can still be claimed and mate; that mating must not start a second pregnancy.
    if (hot_->pregnant) {
        Reject();
        return;
    }
    hot_->pregnant = true;
    engine::GameObject* belly = appearance_->belly.Get();
    if (!belly) throw std::logic_error("Human '" + name() + "' has no belly object");
    // The belly starts at scale 10 and grows to 100 over exactly the birth duration, so it reaches
    // full size when the birth falls due.
    belly->SetActive(true);
    belly->transform().SetLocalScale(Vec3::One() * 10.0f);
    babyFather_ = father;
    rec_->birthStart = engine::Time::time();
    // Pregnancy takes its length from the same MatingDuration as a mating, read anew here.
    rec_->birthDuration = gameplay_->MatingDuration();
    hot_->timers |= PersonRecord::kBirth;
    PeopleSystem::Instance().Wake(*rec_);
    bellyTween_ = tween::DOScale(belly->transform(), 100.0f, rec_->birthDuration);
}

// The pregnancy flag drops at once, but the belly object stays active for the 0.3 s of its shrink,
// so bellyVisible can still be true when `pregnant` is not.
void Human::EndPregnancy() {
    hot_->timers &= static_cast<uint8_t>(~PersonRecord::kBirth);
    if (engine::GameObject* belly = appearance_->belly.Get()) {
        // The callback holds a handle instead of the raw pointer because the belly may be
        // destroyed before the shrink ends.
        const engine::Ref<engine::GameObject> bellyRef(belly);
        bellyTween_ = tween::DOScale(belly->transform(), 0.0f, 0.3f).SetEase(tween::Ease::InBack).OnComplete([bellyRef] {
            if (engine::GameObject* b = bellyRef.Get()) b->SetActive(false);
        });
    }
    hot_->pregnant = false;
}

// Takes one of two paths. Without birthAb a bubble is hung on the mother, and she stays pregnant
// until its pop brings the babies. With birthAb the babies come at once, and a free money bubble
// is left behind that only yields coins.
void Human::Birth() {
    if (hot_->state == State::Dead) return;
    const engine::Ref<Human> father = babyFather_;
    babyFather_.Reset();
    if (!birthAb) {
        SceneObjectPool* pool = &Effect(&PersonEffects::birthBubble);
        engine::GameObject* bubble = pool->LeaseItem();
        // The bubble moves with the mother, and this parent link is also how ReturnBirthBubble
        // tells that the bubble is still hers.
        bubble->transform().SetParent(&transform(), false);
        birthBubble_ = bubble;
        babyFather_ = father;  // until the pop
        const engine::Ref<Human> self(this);
        const engine::Ref<engine::GameObject> bubbleRef(bubble);
        // Two handles, or a pool and a handle: each callback fits in a std::function without a heap block.
        BubbleOn(*bubble).Init(
            [self, bubbleRef] {
                Human* me = self.Get();
                // Pooled bubbles are reused, so the pop counts only if this very bubble is still
                // the one the mother holds.
                if (me && me->birthBubble_ == bubbleRef) me->BirthBubblePopped();
            },
            [pool, bubbleRef] {
                // A bubble its mother took back (her death, a new life) is already in the pool.
                engine::GameObject* b = bubbleRef.Get();
                if (b && b->activeSelf()) pool->Return(b);
            });
        return;
    }
    SceneObjectPool* pool = &Effect(&PersonEffects::moneyBubble);
    engine::GameObject* bubble = pool->LeaseItem();
    // Detached from any parent, so it stays 3 units from the place of birth while the mother walks
    // on.
    bubble->transform().SetParent(nullptr, true);
    bubble->transform().SetPosition(transform().position() + GroundDirection() * 3.0f);
    const engine::Ref<engine::GameObject> bubbleRef(bubble);
    const CoinSource* coins = &CoinSourceFor(&Effect(&PersonEffects::coin), gameplay_, haptics_);
    // A pointer and a handle each, as for the birth bubble: no heap block for either callback.
    BubbleOn(*bubble).Init(
        [coins, bubbleRef] {
            if (engine::GameObject* b = bubbleRef.Get()) SpawnCoinBurst(*coins, b->transform().position());
        },
        [pool, bubbleRef] {
            // Given back once: a bubble already in the pool (inactive) is not returned again.
            engine::GameObject* b = bubbleRef.Get();
            if (b && b->activeSelf()) pool->Return(b);
        });
    // The babies come before Reject because Spawn reads the mother's current partner when it sets
    // their parents.
    DoSpawning(father.Get());
    Reject();
    EndPregnancy();
}

// Finishes what Birth left open: coins, then babies, then the end of the pregnancy. The bubble
// itself is returned to its pool by the second callback given to Init.
void Human::BirthBubblePopped() {
    engine::GameObject* b = birthBubble_.Get();
    const Vec3 at = b ? b->transform().position() : transform().position();
    // Coins that cannot fly (no HUD yet) must not cost the babies.
    engine::EngineLoop::Guard(this, "SpawnCoins", [&] { SpawnCoins(at); });
    const engine::Ref<Human> father = babyFather_;
    babyFather_.Reset();
    DoSpawning(father.Get());
    Reject();
    EndPregnancy();
}

void Human::SpawnCoins(Vec3 position) {
    SpawnCoinBurst({&Effect(&PersonEffects::coin), gameplay_, haptics_}, position);
}

// The whole part of x gives sure babies and the rest is a chance. A baby rate of 5 makes x = 1.5:
// the first pass yields a baby, x falls to 0.4999, and a second follows about half the time.
// Forced twins start at 2.0, leaving 0.9999 for the second, which is all but certain.
void Human::DoSpawning(Human* matingPartner) {
    float x;
    if (forceTwins) {
        forceTwins = false;
        x = 2.0f;
    } else {
        x = 1.0f + 0.1f * static_cast<float>(gameplay_->BabyRate().Value());
        // The loop below runs at least once, so a rate of -10 or lower has to leave here. Written
        // as a negation, the test also turns away NaN.
        if (!(x > 0)) return;
    }
    SavedValue<int32_t>& males = gameplay_->MalePopulation();
    SavedValue<int32_t>& females = gameplay_->FemalePopulation();
    do {
        const float r = Random::value();
        if (x > r) {
            // The sex with fewer people is born, and a tie gives a male: 10 women and 12 men bring
            // a girl, 12 and 12 a boy.
            const Sex sex = females.Value() < males.Value() ? Sex::Female : Sex::Male;
            Spawn(transform().position(), matingPartner, sex, 0);
        }
        // Slightly more than 1 is taken off, so that rounding cannot leave a tiny positive rest
        // and cause one more pass.
        x -= 1.0001f;
    } while (x > 0);
}

// Leases a person, places it one unit from `position` and gives it a gene. Returns null outside
// the Reload and Game states, so a caller that uses the result must check it.
Human* Human::Spawn(Vec3 position, Human* matingPartner, Sex sex, int32_t age) {
    const GameState state = gameState_->current();
    if (state != GameState::Reload && state != GameState::Game) return nullptr;
    if (!pool()) throw std::logic_error("Human::Spawn: no people pool (the person template names no child template)");
    engine::GameObject* item = pool()->LeaseItem();
    Human* n = item->GetComponent<Human>();
    if (!n) {
        pool()->Return(item);
        throw std::logic_error("Human::Spawn: the person template has no Human");
    }
    n->agent_->Warp(position + GroundDirection());
    n->transform().SetParent(transform().parent(), true);
    n->ownPool_ = pool();

    Gene gene;
    const HumanAppearance& look = *appearance_;
    // With a partner, four babies in five inherit; the fifth draws its gene at random like a
    // person without parents.
    if (matingPartner && Random::RangeInt(0, 5) != 0) {
        // The upper bound is exclusive, hence the + 1. Parents with 2 and 5 give any index from 2
        // to 5, not just one of the two; parents who both have 3 give 3.
        auto between = [](int32_t a, int32_t b) { return Random::RangeInt(std::min(a, b), std::max(a, b) + 1); };
        gene.hairColor = between(gene_.hairColor, matingPartner->gene_.hairColor);
        gene.skinColor = between(gene_.skinColor, matingPartner->gene_.skinColor);
        gene.hairType = between(gene_.hairType, matingPartner->gene_.hairType);
    } else {
        gene.hairColor = Random::RangeInt(0, look.hairColorCount);
        gene.skinColor = Random::RangeInt(0, look.skinColorCount);
        gene.hairType = Random::RangeInt(0, look.formData(BodyForm::Man).hairStyles);
    }
    n->gene_ = gene;
    // Sex, age and gene are written before Init, so that it runs with this person's values and not
    // with those left by the pooled object's earlier use.
    n->hot_->sex = sex;
    n->hot_->age = age;
    n->Init();
    n->SetGene(gene);
    if (matingPartner) n->SetParents(this, hot_->partner.Get());
    // Under a higher load factor the grow-in tween is skipped, and the person is not set to zero
    // scale either.
    if (loadFactor <= 2) {
        n->transform().SetLocalScale(Vec3::Zero());
        tween::DOScale(n->transform(), 1.0f, 0.5f).SetEase(tween::Ease::OutBounce);
    }
    if (!dontLogSpawn) BabiesPerSecond().Increase();
    return n;
}

// ---- The saved population --------------------------------------------------------------------------

int32_t Human::ReloadSpread(float progress) {
    using Option = std::pair<bool (*)(const float&), int32_t>;
    // The tests overlap, so their order matters: 0.8 passes all three and has to meet the highest
    // threshold first to give 7. A progress of 0.7 gives 3, 0.5 gives 1, and 0.45 or less gives 0.
    return LinqExtensions::Match(progress, int32_t{0}, Option{[](const float& p) { return p > 0.75f; }, 7},
                                 Option{[](const float& p) { return p > 0.6f; }, 3},
                                 Option{[](const float& p) { return p > 0.45f; }, 1});
}

int32_t Human::ReloadWeight(int32_t spread, int32_t di, int32_t dj) {
    // Each factor stops at 0: two negative ones would make the far corners weigh the most.
    const int32_t wx = std::max(spread + 4 - std::abs(di), 0);
    const int32_t wz = std::max(spread + 4 - std::abs(dj), 0);
    // With spread 0 the centre has 4 * 4 - 3 = 13, cut to 10; a cell two away on both axes has 2 *
    // 2 - 3 = 1; one at (3, 1) has 1 * 3 - 3 = 0 and drops out. With spread 7 even (10, 0) still
    // weighs 1 * 11 - 3 = 8.
    return std::clamp(wx * wz - 3, 0, 10);
}

void Human::ReloadSpawning(Vec3 position) {
    // Set before any work, so the population counts as loaded even if a throw below cuts the
    // spawning short.
    populationLoaded = true;
    const PopulationGrid& grid = Grid();
    const GridCell centre = grid.CellOf(position);
    const int32_t d = ReloadSpread(gameplay_->progress());
    std::vector<GridCell> weighted;
    for (int32_t i = 0; i < Consts::WorldX; ++i)
        for (int32_t j = 0; j < Consts::WorldY; ++j) {
            if (grid.maxPop(i, j) <= 3) continue;
            const int32_t w = ReloadWeight(d, i - centre.x, j - centre.y);
            // Weight is expressed by repetition: a cell of weight 10 stands in the list ten times
            // and is drawn ten times as often as one of weight 1.
            for (int32_t k = 0; k < w; ++k) weighted.push_back({i, j});
        }
    // No cell near the centre has both room and weight, so each cell with room for more than 3
    // goes in once, with equal chances.
    if (weighted.empty()) {
        engine::Log::Info("fallback to scatter");
        for (int32_t i = 0; i < Consts::WorldX; ++i)
            for (int32_t j = 0; j < Consts::WorldY; ++j)
                if (grid.maxPop(i, j) > 3) weighted.push_back({i, j});
    }
    // People re-created here are not births, so they must stay out of BabiesPerSecond. The guard's
    // destructor lifts the flag on every way out, including a throw.
    dontLogSpawn = true;
    struct ClearFlag {
        ~ClearFlag() { dontLogSpawn = false; }
    } clearFlag;
    if (weighted.empty()) throw std::runtime_error("no spawn positions found!");

    // Never more people than the area has places for: the counters may say more than it can hold.
    int32_t places = 0;
    for (int32_t i = 0; i < Consts::WorldX; ++i)
        for (int32_t j = 0; j < Consts::WorldY; ++j) places += grid.maxPop(i, j);
    // Each sex may fill at most half of the places, and the limit never falls below 1: 101 places
    // allow 50 men and 50 women.
    const int32_t half = std::max(places / 2, 1);
    const int32_t m = std::min(gameplay_->MalePopulation().Value(), half);
    const int32_t f = std::min(gameplay_->FemalePopulation().Value(), half);
    std::vector<GridCell> cells;
    const int32_t count = std::max(m, f);
    cells.reserve(static_cast<size_t>(std::max(count, 0)));
    // The shuffled list is repeated, so a count larger than the list goes round again instead of
    // running out of cells.
    auto endless = IEnumerableExtensions::Repeat(IEnumerableExtensions::RandomOrder(weighted));
    auto it = endless.begin();
    for (int32_t k = 0; k < count; ++k) {
        // Advanced before each read except the first, so the iterator never moves beyond the last
        // cell needed.
        if (k > 0) ++it;
        cells.push_back(*it);
    }

    const GridCell o = grid.worldOffset();
    auto spawnAt = [&](GridCell c, Sex sex) {
        // With the fixed 5 added, a person lands 2 to 8 units from the cell's corner on each axis.
        const float a = Random::RangeFloat(-3, 3);
        const float b = Random::RangeFloat(-3, 3);
        Spawn({static_cast<float>(o.x + c.x * PopulationGrid::kCellSize) + 5 + a, 0,
               static_cast<float>(o.y + c.y * PopulationGrid::kCellSize) + 5 + b},
              nullptr, sex, 18);
    };
    // Both loops index the same cells, so the i-th man and the i-th woman start in the same one.
    // Each loop spawns one fewer than its count, so a count of 1 or 0 spawns nobody.
    for (int32_t i = 0; i < m - 1; ++i) spawnAt(cells[static_cast<size_t>(i)], Sex::Male);
    for (int32_t i = 0; i < f - 1; ++i) spawnAt(cells[static_cast<size_t>(i)], Sex::Female);
}

}  // namespace game
