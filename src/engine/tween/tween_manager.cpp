// The tween manager: one pool of tween records, stepped once per frame in the loop's tween phase.
// Records live in a deque (stable while callbacks start new tweens) and are reused through a free list,
// so steady play allocates nothing; a handle names a record by index and generation.

#include <cmath>
#include <cstdint>
#include <deque>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/accessibility.h"
#include "engine/core/context.h"
#include "engine/core/engine_loop.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/reactive/loop_binding.h"
#include "engine/tween/tweens.h"

namespace engine::tween {

/// Builds and reads handles for the manager.
struct HandleAccess {
    // The indexed constructors and the index and generation fields are protected in the handle
    // classes, which name this struct a friend, so the manager's code goes through these
    // functions.
    static TweenHandle Make(uint32_t index, uint32_t generation) { return TweenHandle(index, generation); }
    static SequenceHandle MakeSequence(uint32_t index, uint32_t generation) {
        return SequenceHandle(index, generation);
    }
    static uint32_t Index(const TweenHandle& h) { return h.index_; }
    static uint32_t Generation(const TweenHandle& h) { return h.generation_; }
};

namespace {

// Ends the index links of the sequence tree. Index 0 is a real record, so zero could not mean
// absent.
constexpr uint32_t kNone = UINT32_MAX;
// Caps how many finished loops one step plays out after a long frame. A looping sequence of 0.01 s
// that meets a 1 s step has about 100 loops behind it: 16 are replayed with their callbacks and
// the rest are skipped, which bounds the time spent.
constexpr int kMaxLoopWrapsPerStep = 16;

// The kind decides which value fields of a record are in use. Begin, Apply and ApplyEnd each
// switch over it without a default, so a new kind needs a case in all three.
enum class Kind : uint8_t {
    Scale,
    Position,
    LocalPosition,
    Rotation,
    LocalRotation,
    Float,
    Color,
    PunchScale,
    PunchPosition,
    PunchRotation,
    ShakePosition,
    Sequence,
    Callback,
};

// The curve a bouncing or overshooting ease becomes under reduced motion.
Ease CalmEase(Ease e) {
    // In curves stay In and Out curves stay Out, so the motion still gathers or loses speed at the
    // same end.
    switch (e) {
        case Ease::InBack:
        case Ease::InBounce: return Ease::InQuad;
        case Ease::OutBack:
        case Ease::OutBounce: return Ease::OutQuad;
        default: return e;
    }
}

// These kinds swing around their start value and finish on it, so their end value is the start,
// not b.
bool IsPunchOrShake(Kind k) {
    return k == Kind::PunchScale || k == Kind::PunchPosition || k == Kind::PunchRotation ||
           k == Kind::ShakePosition;
}

/// One tween, sequence or sequence callback.
struct Record {
    uint32_t generation = 0;  // 0: free slot
    uint32_t index = 0;
    Kind kind = Kind::Float;
    Ease ease = Ease::OutQuad;
    float overshoot = kDefaultOvershoot;
    bool alive = false;      // not killed, not finished
    bool begun = false;      // start values read
    bool finishing = false;  // running its end; Kill(true) from inside is a no-op
    bool doneInSequence = false;
    bool unscaled = false;
    bool relative = false;
    bool hasGetter = false;
    bool fadeOut = true;
    float delay = 0;
    float duration = 0;
    int loops = 1;  // -1: for ever
    int loopIndex = 0;
    double elapsed = 0;  // since creation, delay included (members: set by their sequence)

    Transform* transform = nullptr;  // valid while `object` is alive
    Ref<GameObject> object;          // the transform's owner
    Ref<Object> target;              // user link (SetTarget)
    bool hasTarget = false;

    Vec3 a, b;    // from and to; punch: start and punch; shake: start and strength
    Quat qa, qb;  // rotations: from and to; punch rotation: start
    Color ca, cb;
    float fa = 0, fb = 0;
    int vibrato = 10;
    float elasticity = 1;  // punch; shake: randomness in degrees
    std::function<void(float)> floatSetter;
    std::function<float()> floatGetter;
    std::function<void(const Color&)> colorSetter;
    std::function<Color()> colorGetter;
    std::function<void()> onComplete;  // a sequence callback's body too

    // Shake state: keys are drawn segment by segment from a generator seeded at creation.
    uint64_t seed = 0;
    // StartShake reseeds this from seed before the first key is drawn, so the initial 1 has no
    // effect on the path.
    Random rng{1};
    int segments = 0, segment = 0;
    Vec3 segFrom, segTo, lastDir;

    // Sequence tree: members sorted by start time.
    uint32_t parent = kNone, firstChild = kNone, nextSibling = kNone;
    // Seconds from the start of the parent's timeline, before the member's own delay.
    float seqStart = 0;
    float lastStart = 0;  // where Join puts the next member
};

float Total(const Record& r) {
    // The room a member takes on a timeline: a delay of 0.2 and three loops of 0.5 give 1.7. An
    // endless tween counts one loop here, but AddToSequence refuses it before asking.
    return r.delay + r.duration * static_cast<float>(r.loops < 0 ? 1 : r.loops);
}

Quat SlerpUnclamped(Quat a, Quat b, float t) {
    // Unclamped, so that overshooting eases overshoot rotations too.
    float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // A quaternion and its negation are the same rotation; flipping one when the dot product is
    // negative takes the shorter way round.
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // For nearly equal rotations sin(theta) is close to zero and the division below would lose
    // precision, so a straight blend stands in. It also keeps a dot product rounded above 1 away
    // from acos.
    if (d > 0.9995f)
        return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                    a.w + (b.w - a.w) * t}
            .Normalized();
    // theta is half the rotation angle between a and b. For rotations 90 degrees apart it is 45
    // degrees, and t = 1.1 carries on to 99 degrees of rotation.
    float theta = std::acos(d), s = std::sin(theta);
    float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
    return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
        .Normalized();
}

Vec3 RandomUnit(Random& rng) {
    // An even height and an even angle around the axis give directions spread evenly over the
    // sphere.
    float z = rng.Range(-1.0f, 1.0f), phi = rng.Range(0.0f, 2.0f * kPi);
    // The max keeps a rounding error from putting a negative number under the root.
    float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {r * std::cos(phi), r * std::sin(phi), z};
}

void CheckDuration(float seconds, const char* what) {
    // Written as a negated comparison so that NaN is refused as well.
    if (!(seconds >= 0) || !std::isfinite(seconds))
        throw std::invalid_argument(std::string(what) + " must be a finite number of seconds >= 0, got " +
                                    std::to_string(seconds));
}

class Manager {
public:
    // Handles may be used during static teardown; the records are dropped when the loop ends.
    static Manager& Get() { return Context::Get<Manager>(); }

    Record& Create(Kind kind, float duration, Transform* transform) {
        // Checked before a slot is taken, so a bad duration leaves the pool as it was.
        CheckDuration(duration, "tween duration");
        binding_.Require("Tweens");
        uint32_t index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            index = static_cast<uint32_t>(records_.size());
            records_.emplace_back();
            // Room on the free list for every record, so that a tween ending never allocates.
            if (free_.capacity() < records_.size()) free_.reserve(records_.size() * 2);
        }
        Record& r = records_[index];
        // Generation 0 marks a free slot and an empty handle, so the counter skips it when it
        // wraps.
        if (++nextGeneration_ == 0) nextGeneration_ = 1;
        r.generation = nextGeneration_;
        r.index = index;
        r.kind = kind;
        r.duration = duration;
        r.alive = true;
        // Punches and shakes shape their own swing, and a sequence needs even time for its members
        // to start at their stated seconds.
        r.ease = IsPunchOrShake(kind) || kind == Kind::Sequence ? Ease::Linear : Ease::OutQuad;
        if (transform) {
            // The raw pointer is kept for speed of use and the reference to its object tells
            // whether it may still be used; TargetGone compares the two.
            r.transform = transform;
            r.object = Ref<GameObject>(&transform->gameObject());
        }
        // A new record starts out as a top-level tween, even one meant for a sequence. Joining
        // sets its parent, after which Step passes over this entry and Compact drops it.
        roots_.push_back({index, r.generation});
        return r;
    }

    Record* Find(const TweenHandle& h) {
        uint32_t index = HandleAccess::Index(h), generation = HandleAccess::Generation(h);
        // The bounds check covers handles kept after the records were cleared. A slot that has
        // been reused carries a newer generation, so an old handle finds nothing. The record found
        // may already be dead, because slots are freed in Compact and not at the moment of death.
        if (generation == 0 || index >= records_.size()) return nullptr;
        Record& r = records_[index];
        return r.generation == generation ? &r : nullptr;
    }

    /// Alive, with every enclosing sequence alive too.
    bool IsActive(const Record& r) const {
        // A member that has played out keeps alive set, so that alive false can mean killed;
        // doneInSequence tells the two apart.
        if (!r.alive || r.doneInSequence) return false;
        for (uint32_t p = r.parent; p != kNone; p = records_[p].parent)
            if (!records_[p].alive) return false;
        return true;
    }

    // A dead record keeps its slot until Compact, and changes to it are ignored until then.
    bool Editable(const Record* r) const { return r && r->alive; }

    void Kill(Record& r, bool complete) {
        // The finishing test stops an OnComplete or setter that kills its own tween from running
        // the end a second time.
        if (!r.alive || r.finishing) return;
        // A tween whose target is gone has nothing to write to, so it dies without jumping to its
        // end or calling OnComplete.
        if (complete && !TargetGone(r)) {
            r.finishing = true;
            // A tween killed during its delay has not read its start values, and relative ends,
            // punches and shakes need them to know where they finish.
            if (!r.begun) Begin(r);
            // A getter or setter that throws clears alive. Testing it before both steps means a
            // failed tween does not report completion.
            if (r.alive) ApplyEnd(r);
            if (r.alive) Finish(r);
            r.finishing = false;
        }
        r.alive = false;
    }

    int KillAll(const Object& target, bool complete) {
        Ref<Object> ref(const_cast<Object*>(&target));
        int killed = 0;
        for (Record& r : records_) {
            if (!r.alive || r.generation == 0) continue;
            // Matches either the link made with SetTarget or the object that owns the transform. A
            // transform tween is therefore not found through another component of that object
            // unless SetTarget named it.
            bool match = (r.hasTarget && r.target == ref) ||
                         (r.transform && static_cast<const Object*>(r.object.Get()) == &target);
            if (!match) continue;
            Kill(r, complete);
            ++killed;
        }
        return killed;
    }

    int ActiveCount() const {
        int n = 0;
        for (const Slot& s : roots_) {
            // A sequence counts as one, whatever it holds, and entries of reused slots or of
            // tweens that have joined a sequence are left out.
            const Record& r = records_[s.index];
            if (r.generation == s.generation && r.alive && r.parent == kNone) ++n;
        }
        return n;
    }

    float Elapsed(const Record& r) const { return static_cast<float>(r.elapsed); }

    void AddToSequence(Record& seq, Record& member, float at, const char* how) {
        if (seq.kind != Kind::Sequence)
            throw std::logic_error(std::string("Sequence ") + how + ": not a sequence");
        // Elapsed is tested beside begun because a sequence waiting out its delay has been stepped
        // without having begun. Refusing a sequence that has a parent keeps the enclosing layout
        // right and rules out cycles: once A is inside B, B cannot be added to A.
        if (seq.begun || seq.elapsed > 0 || seq.parent != kNone)
            throw std::logic_error(
                std::string("Sequence ") + how +
                ": a sequence is built before it starts playing and before it joins another");
        if (&seq == &member)
            throw std::logic_error(std::string("Sequence ") + how + ": a sequence cannot contain itself");
        // A record has one parent and one sibling link, so it can sit in one sequence.
        if (!member.alive || member.begun || member.elapsed > 0 || member.parent != kNone)
            throw std::logic_error(std::string("Sequence ") + how +
                                   ": the tween has already begun, ended or joined a sequence");
        // An endless member would leave the sequence without a length.
        if (member.loops < 0)
            throw std::logic_error(std::string("Sequence ") + how + ": a member cannot loop for ever");
        CheckDuration(at, "sequence position");
        member.parent = seq.index;
        // PlaySequence stops at the first member that starts later than its time, so it depends on
        // this order. With members at 0 and 0.5, a new one at 0.5 goes last.
        member.seqStart = at;
        // Keep members sorted by start time, in insertion order among equals.
        uint32_t* link = &seq.firstChild;
        while (*link != kNone && records_[*link].seqStart <= at) link = &records_[*link].nextSibling;
        member.nextSibling = *link;
        *link = member.index;
        // A member that ends within the timeline leaves the length alone. On a 0.8 s sequence, a
        // 0.3 s tween inserted at 0.2 keeps 0.8, and at 0.7 makes it 1.0.
        seq.duration = std::max(seq.duration, at + Total(member));
        seq.lastStart = at;
    }

    void AppendInterval(Record& seq, float seconds) {
        CheckDuration(seconds, "sequence interval");
        if (seq.begun || seq.elapsed > 0 || seq.parent != kNone)
            throw std::logic_error("Sequence AppendInterval: a sequence is built before it starts playing");
        // The interval counts as the item added last, so a Join after it starts together with the
        // wait.
        seq.lastStart = seq.duration;
        seq.duration += seconds;
    }

    /// Refuses timing changes that would break the layout of the sequence holding `r`.
    static void CheckTimingEditable(const Record& r, const char* what) {
        // The delay and loops of a member were counted into the parent's duration when it was
        // added, and that sum is not taken again.
        if (r.parent != kNone)
            throw std::logic_error(std::string(what) +
                                   ": a tween's timing is fixed once it is in a sequence");
    }

private:
    // The constructor is private; Context makes the single instance that Get returns.
    friend class engine::Context;

    // The generation tells whether the slot still holds the tween this entry was made for.
    struct Slot {
        uint32_t index, generation;
    };

    Manager()
        : binding_(
              LoopPhase::Tweens, [this] { Step(); },
              [this] {
                  // The loop's world is gone: its tweens die silently.
                  roots_.clear();
                  // The free list holds indices into the records, so both are emptied together.
                  // Handles that outlive this find no record.
                  free_.clear();
                  records_.clear();
              }) {
        roots_.reserve(256);
    }

    bool TargetGone(const Record& r) const {
        // Links that were not set are not tested, so a plain float tween with no target runs to
        // its end.
        return (r.transform && !r.object) || (r.hasTarget && !r.target);
    }

    void Step() {
        const float gameDt = Time::deltaTime(), realDt = Time::unscaledDeltaTime();
        // Index loop: tweens started by callbacks join next frame.
        for (size_t i = 0, n = roots_.size(); i < n; ++i) {
            // Copied, because a callback that starts a tween can grow the vector and move its
            // entries.
            Slot s = roots_[i];
            Record& r = records_[s.index];
            // Members are skipped here because their sequence sets their time; stepping them too
            // would advance them twice.
            if (r.generation != s.generation || !r.alive || r.parent != kNone) continue;
            if (TargetGone(r)) {
                r.alive = false;
                continue;
            }
            r.elapsed += r.unscaled ? realDt : gameDt;
            // The tween's own setter or a member's callback may have killed it while its end was
            // applied, and then OnComplete must not run.
            if (Evaluate(r) && r.alive) Finish(r);
        }
        // Slots are given back after the loop, so the record references held while callbacks run
        // are not reused under them.
        Compact();
    }

    void Compact() {
        // Survivors are shifted down in place, which keeps creation order and with it the order in
        // which tweens are stepped.
        size_t w = 0;
        for (size_t i = 0; i < roots_.size(); ++i) {
            Slot s = roots_[i];
            Record& r = records_[s.index];
            if (r.generation != s.generation || r.parent != kNone) continue;  // freed, or now in a sequence
            if (!r.alive) {
                Free(s.index);
                continue;
            }
            roots_[w++] = s;
        }
        roots_.resize(w);
    }

    void Free(uint32_t index) {
        Record& r = records_[index];
        // Members have no entry of their own in the root list once they have joined, so their
        // slots come back together with the sequence's. The next link is read first because Free
        // resets it.
        for (uint32_t c = r.firstChild; c != kNone;) {
            uint32_t next = records_[c].nextSibling;
            Free(c);
            c = next;
        }
        // Resetting sets the generation to 0, which makes existing handles inert, and lets go of
        // whatever the stored callbacks had captured.
        r = Record{};
        free_.push_back(index);
    }

    /// Runs the end of a tween: it is no longer alive, then OnComplete.
    void Finish(Record& r) {
        // Cleared before the callback, so that inside OnComplete the handle reads as inactive and
        // Kill or a setter does nothing.
        r.alive = false;
        if (!r.onComplete) return;
        auto callback = std::move(r.onComplete);
        Guarded(r, "tween OnComplete", callback);
    }

    /// Brings `r` to its `elapsed` time; true once it has played to its end.
    bool Evaluate(Record& r) {
        // Elapsed includes the delay. With a delay of 0.5, a duration of 1 and 3 loops, an elapsed
        // time of 2.8 has played 2.3: loop 2, counting from 0, at progress 0.3. The end comes at
        // 3.5.
        if (r.elapsed < r.delay) return false;
        if (!r.begun) {
            Begin(r);
            // A getter that threw has killed the tween, and false keeps the caller from completing
            // it.
            if (!r.alive) return false;
        }
        const double played = r.elapsed - r.delay;
        const float d = r.duration;
        // A zero duration ends at once, even with endless loops, and so does not reach the
        // divisions below.
        if (d <= 0 || (r.loops >= 0 && played >= static_cast<double>(d) * r.loops)) {
            ApplyEnd(r);
            return true;
        }
        const int loop = static_cast<int>(std::floor(played / d));
        // Loops passed since the last step are closed one at a time, because a sequence has
        // callbacks to run in each. Other kinds have nothing to catch up on beyond the restart of
        // a shake.
        for (int wraps = 0; r.loopIndex < loop && wraps < kMaxLoopWrapsPerStep && r.alive; ++wraps) {
            if (r.kind == Kind::Sequence)
                PlaySequence(r, r.duration);  // the rest of the loop, callbacks included
            if (!r.alive) return false;
            RestartLoop(r);
            ++r.loopIndex;
        }
        // Jumps over loops left out by the cap, so that the next step does not try to replay them.
        r.loopIndex = loop;
        // The subtraction is done in double, so a tween that has looped for a long time keeps fine
        // progress within its loop.
        Apply(r, static_cast<float>((played - static_cast<double>(loop) * d) / d));
        return false;
    }

    void RestartLoop(Record& r) {
        // Reseeding makes a shake follow the same path in each loop.
        if (r.kind == Kind::ShakePosition) StartShake(r);
        if (r.kind != Kind::Sequence) return;
        for (uint32_t c = r.firstChild; c != kNone; c = records_[c].nextSibling) {
            Record& m = records_[c];
            if (!m.doneInSequence) continue;  // a killed member stays dead
            // Begun stays set, so the member replays from the start values it read the first time
            // and a relative end is not offset again.
            m.doneInSequence = false;
            m.alive = true;
            m.elapsed = 0;
            m.loopIndex = 0;
            // Reaches the members of nested sequences and restarts nested shakes.
            RestartLoop(m);
        }
    }

    /// Reads the start values (when the delay is over).
    void Begin(Record& r) {
        r.begun = true;
        Transform* t = r.transform;
        switch (r.kind) {
            case Kind::Scale:
                // The current value is read now, so tweens placed one after another on a timeline
                // each start from where the previous one left the object.
                r.a = t->localScale();
                // The offset becomes an absolute end once: a start of 2 with b = 3 ends at 5, and
                // b then holds 5.
                if (r.relative) r.b = r.a + r.b;
                break;
            case Kind::Position:
                r.a = t->position();
                if (r.relative) r.b = r.a + r.b;
                break;
            case Kind::LocalPosition:
                r.a = t->localPosition();
                if (r.relative) r.b = r.a + r.b;
                break;
            case Kind::Rotation:
                r.qa = t->rotation();
                if (r.relative) r.qb = r.qa * r.qb;
                break;
            case Kind::LocalRotation:
                r.qa = t->localRotation();
                if (r.relative) r.qb = r.qa * r.qb;
                break;
            case Kind::Float:
                // Without a starting value the tween cannot run, so a getter that throws ends it.
                if (r.hasGetter && !Guarded(r, "tween getter", [&] { r.fa = r.floatGetter(); }))
                    r.alive = false;
                if (r.relative) r.fb = r.fa + r.fb;
                break;
            case Kind::Color:
                if (r.hasGetter && !Guarded(r, "tween getter", [&] { r.ca = r.colorGetter(); }))
                    r.alive = false;
                if (r.relative) r.cb = {r.ca.r + r.cb.r, r.ca.g + r.cb.g, r.ca.b + r.cb.b, r.ca.a + r.cb.a};
                break;
            case Kind::PunchScale:
                // Only the start is read; b already holds the punch.
                r.a = t->localScale();
                break;
            case Kind::PunchPosition:
                r.a = t->localPosition();
                break;
            case Kind::PunchRotation:
                r.qa = t->localRotation();
                break;
            case Kind::ShakePosition:
                r.a = t->localPosition();
                // The keys depend on the strength and duration, which are known by now.
                StartShake(r);
                break;
            case Kind::Sequence:
            case Kind::Callback:
                break;
        }
    }

    /// Sets the value for progress `t` in [0, 1] of the current loop.
    void Apply(Record& r, float t) {
        // Reduced motion: the same tweens reach the same ends, without the swing.
        const bool calm = Accessibility::reducedMotion();
        // The setting is read at each application, so a change takes effect on tweens already
        // running.
        const float e = tween::Evaluate(calm ? CalmEase(r.ease) : r.ease, t, r.overshoot);
        Transform* tr = r.transform;
        // Puts the object at its start value for the whole duration, while the tween keeps its
        // length and its OnComplete.
        if (calm && IsPunchOrShake(r.kind)) {
            ApplyEnd(r);
            return;
        }
        switch (r.kind) {
            case Kind::Scale:
                tr->SetLocalScale(Vec3::Lerp(r.a, r.b, e));
                break;
            case Kind::Position:
                tr->SetPosition(Vec3::Lerp(r.a, r.b, e));
                break;
            case Kind::LocalPosition:
                tr->SetLocalPosition(Vec3::Lerp(r.a, r.b, e));
                break;
            case Kind::Rotation:
                tr->SetRotation(SlerpUnclamped(r.qa, r.qb, e));
                break;
            case Kind::LocalRotation:
                tr->SetLocalRotation(SlerpUnclamped(r.qa, r.qb, e));
                break;
            case Kind::Float:
                SetFloat(r, r.fa + (r.fb - r.fa) * e);
                break;
            case Kind::Color:
                SetColor(r, Color::Lerp(r.ca, r.cb, e));
                break;
            case Kind::PunchScale:
                tr->SetLocalScale(r.a + PunchOffset(r, e));
                break;
            case Kind::PunchPosition:
                tr->SetLocalPosition(r.a + PunchOffset(r, e));
                break;
            case Kind::PunchRotation:
                // The swing is an Euler offset multiplied onto the start rotation, so an offset of
                // zero leaves that rotation unchanged.
                tr->SetLocalRotation(r.qa * Quat::Euler(PunchOffset(r, e)));
                break;
            case Kind::ShakePosition:
                tr->SetLocalPosition(r.a + ShakeOffset(r, e));
                break;
            case Kind::Sequence:
                // The ease bends the sequence's clock: in a 2 s sequence an eased progress of 0.25
                // plays the members up to 0.5 s.
                PlaySequence(r, r.duration * e);
                break;
            case Kind::Callback:
                break;
        }
    }

    /// Sets the exact end value (no rounding from the ease or the interpolation).
    void ApplyEnd(Record& r) {
        Transform* tr = r.transform;
        switch (r.kind) {
            case Kind::Scale:
                tr->SetLocalScale(r.b);
                break;
            case Kind::Position:
                tr->SetPosition(r.b);
                break;
            case Kind::LocalPosition:
                tr->SetLocalPosition(r.b);
                break;
            case Kind::Rotation:
                tr->SetRotation(r.qb);
                break;
            case Kind::LocalRotation:
                tr->SetLocalRotation(r.qb);
                break;
            case Kind::Float:
                SetFloat(r, r.fb);
                break;
            case Kind::Color:
                SetColor(r, r.cb);
                break;
            case Kind::PunchScale:
                // A punch ends where it began, so the start value is written and not b.
                tr->SetLocalScale(r.a);
                break;
            case Kind::PunchPosition:
            case Kind::ShakePosition:
                tr->SetLocalPosition(r.a);
                break;
            case Kind::PunchRotation:
                tr->SetLocalRotation(r.qa);
                break;
            case Kind::Sequence:
                // Plays whatever the current loop has left, so members still to come reach their
                // ends and their callbacks run in timeline order.
                PlaySequence(r, r.duration);
                break;
            case Kind::Callback:
                break;
        }
    }

    /// Brings every member of `seq` that has started by `at` seconds of its timeline to that time.
    void PlaySequence(Record& seq, float at) {
        for (uint32_t c = seq.firstChild; c != kNone; c = records_[c].nextSibling) {
            Record& m = records_[c];
            // Members are sorted by start time, so the rest have not started either.
            if (m.seqStart > at) break;
            if (!m.alive || m.doneInSequence) continue;
            if (TargetGone(m)) {
                m.alive = false;
                continue;
            }
            // The time is assigned and not added up, so a member follows its sequence's delay,
            // ease and loops. At 1.0 s a member placed at 0.8 has an elapsed time of 0.2.
            m.elapsed = at - m.seqStart;
            bool ended = Evaluate(m);
            // A setter or nested callback may have killed this sequence, and its later members
            // must then stay untouched.
            if (!seq.alive) return;
            if (ended && m.alive) {
                // Marked before the callback runs, so that a callback which completes the sequence
                // with Kill(true) does not run this member's end again.
                m.doneInSequence = true;
                if (m.onComplete) {
                    // Moved out while it runs (it may replace itself), and kept for the next loop.
                    std::function<void()> callback = std::move(m.onComplete);
                    // A moved-from std::function may still hold something. Emptying it lets the
                    // test after the call tell whether the callback installed a replacement.
                    m.onComplete = nullptr;
                    Guarded(m, m.kind == Kind::Callback ? "sequence callback" : "tween OnComplete", callback);
                    if (!m.onComplete) m.onComplete = std::move(callback);
                }
                if (!seq.alive) return;
            }
        }
    }

    Vec3 PunchOffset(const Record& r, float t) const {
        // Whole sine cycles, at least one, so the swing closes at the end: vibrato 10 over 0.3 s
        // makes 3.
        int n = std::max(1, static_cast<int>(std::lround(static_cast<float>(r.vibrato) * r.duration)));
        float s = std::sin(2.0f * kPi * static_cast<float>(n) * t);
        // Scales the swing to the far side of the start: 0 removes it, 1 makes it as strong as the
        // punch itself.
        if (s < 0) s *= r.elasticity;
        // The swing shrinks in a straight line to nothing at t = 1. With one cycle and elasticity
        // 0.5, t = 0.25 gives 0.75 of the punch and t = 0.75 gives -0.125 of it.
        return r.b * ((1.0f - t) * s);
    }

    void StartShake(Record& r) {
        r.rng.Seed(r.seed);
        // At least two segments, so there is a key away from rest between the start and the
        // return: vibrato 10 over 0.5 s makes 5.
        r.segments = std::max(2, static_cast<int>(std::lround(static_cast<float>(r.vibrato) * r.duration)));
        r.segment = 0;
        r.lastDir = {};
        r.segFrom = {};
        r.segTo = NextShakeKey(r, 1);
    }

    Vec3 NextShakeKey(Record& r, int k) {
        // The last key is zero even without fading, so the shake comes back to the start position.
        if (k >= r.segments) return {};
        Vec3 dir;
        if (k == 1) {
            dir = RandomUnit(r.rng);
        } else {
            // Later keys head back across the start, turned by a random angle within the
            // randomness, so the object swings from side to side.
            Vec3 back = -r.lastDir;
            Vec3 axis = Vec3::Cross(back, RandomUnit(r.rng)).Normalized();
            // A random vector in line with back gives no usable axis. Up is tried next, and Right
            // serves when back is itself along Up.
            if (axis.SqrLength() < 0.5f) axis = Vec3::Cross(back, Vec3::Up()).Normalized();
            if (axis.SqrLength() < 0.5f) axis = Vec3::Right();
            float angle = r.rng.Range(-r.elasticity, r.elasticity);
            dir = (Quat::AngleAxis(angle, axis) * back).Normalized();
        }
        r.lastDir = dir;
        // With 5 segments the strength of the keys falls 0.8, 0.6, 0.4, 0.2 and then 0.
        float fade = r.fadeOut ? 1.0f - static_cast<float>(k) / static_cast<float>(r.segments) : 1.0f;
        return Vec3::Scale(dir, r.b) * fade;
    }

    Vec3 ShakeOffset(Record& r, float t) {
        // With 5 segments, t = 0.5 gives x = 2.5: segment 2, halfway from key 2 to key 3. The min
        // keeps t = 1 in the last segment.
        float x = t * static_cast<float>(r.segments);
        int seg = std::min(static_cast<int>(x), r.segments - 1);
        // Keys are drawn in turn even when a long frame skips segments, since each depends on the
        // previous direction and on the generator's state.
        while (r.segment < seg) {
            ++r.segment;
            r.segFrom = r.segTo;
            r.segTo = NextShakeKey(r, r.segment + 1);
        }
        return Vec3::Lerp(r.segFrom, r.segTo, x - static_cast<float>(seg));
    }

    void SetFloat(Record& r, float v) {
        // A setter that throws ends its tween, so the failure is logged once and not on each
        // frame.
        if (!Guarded(r, "tween setter", [&] { r.floatSetter(v); })) r.alive = false;
    }
    void SetColor(Record& r, const Color& c) {
        if (!Guarded(r, "tween setter", [&] { r.colorSetter(c); })) r.alive = false;
    }

    /// A callback boundary: logs an exception with the tween's object and returns false.
    template <class F>
    bool Guarded(const Record& r, const char* what, F&& f) {
        // Exceptions stop here, so one failing callback does not keep the other tweens from being
        // stepped.
        try {
            f();
            return true;
        } catch (const std::exception& e) {
            LogFailure(r, what, e.what());
        } catch (...) {
            LogFailure(r, what, "unknown exception");
        }
        return false;
    }

    void LogFailure(const Record& r, const char* what, const char* message) {
        // A component set as target is handed to the log as the owner; otherwise the name of the
        // game object, if one is known, goes into the text.
        const Component* owner = r.hasTarget ? dynamic_cast<const Component*>(r.target.Get()) : nullptr;
        std::string context = what;
        if (!owner) {
            const GameObject* o = r.object.Get();
            if (!o && r.hasTarget) o = dynamic_cast<const GameObject*>(r.target.Get());
            if (o) context += " of '" + o->name() + "'";
        }
        EngineLoop::LogCallbackException(owner, context.c_str(), message);
    }

    LoopBinding binding_;
    std::deque<Record> records_;
    std::vector<uint32_t> free_;
    std::vector<Slot> roots_;  // top-level tweens in creation order
    // Not reset when the records are cleared, so handles from before do not match tweens made
    // later in the same slots.
    uint32_t nextGeneration_ = 0;
};

Record& NewTransformTween(Kind kind, Transform& t, float duration) {
    return Manager::Get().Create(kind, duration, &t);
}

TweenHandle HandleOf(const Record& r) {
    return HandleAccess::Make(r.index, r.generation);
}

Record& NewPunch(Kind kind, Transform& t, Vec3 punch, float duration, int vibrato, float elasticity) {
    Record& r = NewTransformTween(kind, t, duration);
    r.b = punch;
    r.vibrato = std::max(0, vibrato);
    // Above 1 the far side would swing harder than the punch, and below 0 it would fold back to
    // the near side.
    r.elasticity = std::clamp(elasticity, 0.0f, 1.0f);
    return r;
}

}  // namespace

// --- Handles -------------------------------------------------------------------------------------------

bool TweenHandle::IsActive() const {
    // Finding a record is not enough, since a dead one keeps its slot until the end of the next
    // step.
    const Record* r = Manager::Get().Find(*this);
    return r && Manager::Get().IsActive(*r);
}

void TweenHandle::Kill(bool complete) {
    if (Record* r = Manager::Get().Find(*this)) Manager::Get().Kill(*r, complete);
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> callback) {
    Record* r = Manager::Get().Find(*this);
    // A stale handle yields null, which Editable refuses, so the setters below share this quiet
    // no-op.
    if (Manager::Get().Editable(r)) r->onComplete = std::move(callback);
    return *this;
}

TweenHandle& TweenHandle::SetEase(Ease ease, float overshoot) {
    Record* r = Manager::Get().Find(*this);
    if (Manager::Get().Editable(r)) {
        r->ease = ease;
        r->overshoot = overshoot;
    }
    return *this;
}

TweenHandle& TweenHandle::SetDelay(float seconds) {
    // Checked before the lookup, so a bad value throws even through an inert handle.
    CheckDuration(seconds, "tween delay");
    Record* r = Manager::Get().Find(*this);
    // Once begun the call is ignored, while on a member that has not begun it throws, because the
    // layout of its sequence is fixed.
    if (Manager::Get().Editable(r) && !r->begun) {
        Manager::CheckTimingEditable(*r, "SetDelay");
        r->delay = seconds;
    }
    return *this;
}

TweenHandle& TweenHandle::SetUpdate(bool unscaled) {
    Record* r = Manager::Get().Find(*this);
    // Step reads the flag for top-level tweens; a member's time comes from its sequence, so there
    // it has no effect.
    if (Manager::Get().Editable(r)) r->unscaled = unscaled;
    return *this;
}

TweenHandle& TweenHandle::SetLoops(int loops) {
    Record* r = Manager::Get().Find(*this);
    if (Manager::Get().Editable(r) && !r->begun) {
        Manager::CheckTimingEditable(*r, "SetLoops");
        // Negative counts become -1 and 0 becomes 1, so a tween plays at least once.
        r->loops = loops < 0 ? -1 : std::max(1, loops);
    }
    return *this;
}

TweenHandle& TweenHandle::SetRelative(bool relative) {
    Record* r = Manager::Get().Find(*this);
    // Ignored once begun, because Begin has already turned b into the final end value.
    if (Manager::Get().Editable(r) && !r->begun) r->relative = relative;
    return *this;
}

TweenHandle& TweenHandle::SetTarget(const Object* target) {
    Record* r = Manager::Get().Find(*this);
    if (Manager::Get().Editable(r)) {
        r->target = Ref<Object>(const_cast<Object*>(target));
        // Remembered apart from the reference, so that a target that was destroyed differs from
        // none being set. Passing null removes the link.
        r->hasTarget = target != nullptr;
    }
    return *this;
}

float TweenHandle::duration() const {
    const Record* r = Manager::Get().Find(*this);
    return r ? r->duration : 0.0f;
}

float TweenHandle::elapsed() const {
    const Record* r = Manager::Get().Find(*this);
    return r ? Manager::Get().Elapsed(*r) : 0.0f;
}

namespace {
Record& SequenceRecord(const SequenceHandle& s, const char* how) {
    Record* r = Manager::Get().Find(s);
    // Building on a dead sequence throws, unlike the setters, because the tween being added would
    // otherwise be left to play on its own.
    if (!r || !r->alive)
        throw std::logic_error(std::string("Sequence ") + how + ": the sequence has ended or was killed");
    return *r;
}
Record& MemberRecord(const TweenHandle& t, const char* how) {
    Record* r = Manager::Get().Find(t);
    // Catches empty and reused handles; a dead tween still in its slot is refused by
    // AddToSequence.
    if (!r) throw std::logic_error(std::string("Sequence ") + how + ": the tween has ended or was killed");
    return *r;
}
}  // namespace

SequenceHandle& SequenceHandle::Append(TweenHandle tween) {
    Record& seq = SequenceRecord(*this, "Append");
    // The current end of the timeline is the new member's start, and adding it moves that end.
    Manager::Get().AddToSequence(seq, MemberRecord(tween, "Append"), seq.duration, "Append");
    return *this;
}

SequenceHandle& SequenceHandle::Join(TweenHandle tween) {
    Record& seq = SequenceRecord(*this, "Join");
    // On an empty sequence lastStart is 0, so Join then acts like Append.
    Manager::Get().AddToSequence(seq, MemberRecord(tween, "Join"), seq.lastStart, "Join");
    return *this;
}

SequenceHandle& SequenceHandle::Insert(float atSeconds, TweenHandle tween) {
    Record& seq = SequenceRecord(*this, "Insert");
    Manager::Get().AddToSequence(seq, MemberRecord(tween, "Insert"), atSeconds, "Insert");
    return *this;
}

SequenceHandle& SequenceHandle::AppendInterval(float seconds) {
    Manager::Get().AppendInterval(SequenceRecord(*this, "AppendInterval"), seconds);
    return *this;
}

SequenceHandle& SequenceHandle::AppendCallback(std::function<void()> callback) {
    // The callback has no length, so the end of the timeline stays where it is.
    return InsertCallback(SequenceRecord(*this, "AppendCallback").duration, std::move(callback));
}

SequenceHandle& SequenceHandle::InsertCallback(float atSeconds, std::function<void()> callback) {
    Record& seq = SequenceRecord(*this, "InsertCallback");
    // The reference to the sequence stays valid here, because growth at the back of a deque does
    // not move its elements.
    Record& member = Manager::Get().Create(Kind::Callback, 0, nullptr);
    member.onComplete = std::move(callback);
    Manager::Get().AddToSequence(seq, member, atSeconds, "InsertCallback");
    return *this;
}

// --- Tween functions -----------------------------------------------------------------------------------

TweenHandle DOScale(Transform& transform, Vec3 to, float duration) {
    // Just the end is stored here; Begin reads the start from the transform when the delay is
    // over.
    Record& r = NewTransformTween(Kind::Scale, transform, duration);
    r.b = to;
    return HandleOf(r);
}
TweenHandle DOScale(Transform& transform, float to, float duration) {
    return DOScale(transform, Vec3{to, to, to}, duration);
}

TweenHandle DOMove(Transform& transform, Vec3 to, float duration) {
    Record& r = NewTransformTween(Kind::Position, transform, duration);
    r.b = to;
    return HandleOf(r);
}

TweenHandle DOLocalMove(Transform& transform, Vec3 to, float duration) {
    Record& r = NewTransformTween(Kind::LocalPosition, transform, duration);
    r.b = to;
    return HandleOf(r);
}

TweenHandle DORotate(Transform& transform, Vec3 euler, float duration) {
    Record& r = NewTransformTween(Kind::Rotation, transform, duration);
    // As a quaternion the target loses its count of turns, and the tween takes the shorter way: a
    // turn of 270 degrees runs as 90 the other way.
    r.qb = Quat::Euler(euler);
    return HandleOf(r);
}

TweenHandle DOLocalRotate(Transform& transform, Vec3 euler, float duration) {
    Record& r = NewTransformTween(Kind::LocalRotation, transform, duration);
    r.qb = Quat::Euler(euler);
    return HandleOf(r);
}

TweenHandle DOFloat(float from, float to, float duration, std::function<void(float)> setter) {
    // Refused here, where the caller can see it, and not later inside a step.
    if (!setter) throw std::invalid_argument("DOFloat: the setter is empty");
    Record& r = Manager::Get().Create(Kind::Float, duration, nullptr);
    // The start is fixed by the caller; hasGetter stays false, so Begin leaves it alone.
    r.fa = from;
    r.fb = to;
    r.floatSetter = std::move(setter);
    return HandleOf(r);
}

TweenHandle DOFloat(std::function<float()> getter, std::function<void(float)> setter, float to,
                    float duration) {
    if (!getter || !setter) throw std::invalid_argument("DOFloat: the getter or the setter is empty");
    Record& r = Manager::Get().Create(Kind::Float, duration, nullptr);
    r.fb = to;
    // Tells Begin to ask the getter for the start value when the tween begins.
    r.hasGetter = true;
    r.floatGetter = std::move(getter);
    r.floatSetter = std::move(setter);
    return HandleOf(r);
}

TweenHandle DOColor(Color from, Color to, float duration, std::function<void(const Color&)> setter) {
    if (!setter) throw std::invalid_argument("DOColor: the setter is empty");
    Record& r = Manager::Get().Create(Kind::Color, duration, nullptr);
    r.ca = from;
    r.cb = to;
    r.colorSetter = std::move(setter);
    return HandleOf(r);
}

TweenHandle DOColor(std::function<Color()> getter, std::function<void(const Color&)> setter, Color to,
                    float duration) {
    if (!getter || !setter) throw std::invalid_argument("DOColor: the getter or the setter is empty");
    Record& r = Manager::Get().Create(Kind::Color, duration, nullptr);
    r.cb = to;
    r.hasGetter = true;
    r.colorGetter = std::move(getter);
    r.colorSetter = std::move(setter);
    return HandleOf(r);
}

TweenHandle DOPunchScale(Transform& transform, Vec3 punch, float duration, int vibrato, float elasticity) {
    return HandleOf(NewPunch(Kind::PunchScale, transform, punch, duration, vibrato, elasticity));
}
TweenHandle DOPunchPosition(Transform& transform, Vec3 punch, float duration, int vibrato, float elasticity) {
    return HandleOf(NewPunch(Kind::PunchPosition, transform, punch, duration, vibrato, elasticity));
}
TweenHandle DOPunchRotation(Transform& transform, Vec3 punch, float duration, int vibrato, float elasticity) {
    return HandleOf(NewPunch(Kind::PunchRotation, transform, punch, duration, vibrato, elasticity));
}

TweenHandle DOShakePosition(Transform& transform, float duration, float strength, int vibrato,
                            float randomness, bool fadeOut) {
    return DOShakePosition(transform, duration, Vec3{strength, strength, strength}, vibrato, randomness,
                           fadeOut);
}

TweenHandle DOShakePosition(Transform& transform, float duration, Vec3 strength, int vibrato,
                            float randomness, bool fadeOut) {
    Record& r = NewTransformTween(Kind::ShakePosition, transform, duration);
    r.b = strength;
    r.vibrato = std::max(0, vibrato);
    // Shakes reuse this field for the randomness in degrees: 0 swings straight back and forth, 180
    // allows any turn about the chosen axis.
    r.elasticity = std::clamp(randomness, 0.0f, 180.0f);
    r.fadeOut = fadeOut;
    Random& shared = Random::Shared();
    // A seed of its own lets a shake repeat its path in each loop, whatever else draws from the
    // shared generator meanwhile.
    r.seed = (static_cast<uint64_t>(shared.NextU32()) << 32) | shared.NextU32();
    return HandleOf(r);
}

SequenceHandle Sequence() {
    // The length starts at 0 and grows as items are added; a sequence left empty ends on the first
    // step after its delay.
    Record& r = Manager::Get().Create(Kind::Sequence, 0, nullptr);
    return HandleAccess::MakeSequence(r.index, r.generation);
}

int KillAll(const Object& target, bool complete) {
    return Manager::Get().KillAll(target, complete);
}
int KillAll(const Transform& target, bool complete) {
    // Records refer to the game object that owns the transform, so that is what is matched.
    return KillAll(target.gameObject(), complete);
}
int ActiveCount() {
    return Manager::Get().ActiveCount();
}

}  // namespace engine::tween
