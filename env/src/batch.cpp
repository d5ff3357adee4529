// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// The C interface: batches, their checks, and the steps on the thread pool.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "brumvik/game/campaign.h"
#include "brumvik/game/recording.h"
#include "environment.h"
#include "frame.h"
#include "thread_pool.h"

using brumvik::env::Environment;
using brumvik::env::Settings;
using brumvik::env::Slot;
using brumvik::env::ThreadPool;

namespace {

constexpr int32_t kMostStartDifficulty = 1000;
constexpr float kMostLifePenalty = 1e9f;
constexpr int64_t kMostTicks = INT32_MAX;
using brumvik::game::kMaxRecordedFrames;

// Every batch gets the next number, never reused, so that a state names the
// batch it was made for even after that batch is freed and its address reused.
std::atomic<uint64_t> batches_made{0};

thread_local char last_error[256];

int32_t refuse(int32_t status, const char *format, ...) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(last_error, sizeof last_error, format, args);
    va_end(args);
    return status;
}

void clear_error() { last_error[0] = '\0'; }

}  // namespace

struct BrumvikEnvBatch {
    uint64_t identity = batches_made.fetch_add(1, std::memory_order_relaxed) + 1;
    Settings settings;                  // the first environment's: shapes agree in all
    std::vector<Settings> settings_of;  // each environment's
    BrumvikEnvOptions options{};  // the first environment's as given, script pointing at our copy
    std::optional<std::string> script_text;
    std::vector<Environment> envs;
    std::vector<int32_t> actions;  // the actions of a step sent and not yet received
    std::unique_ptr<ThreadPool> pool;
    // The job in flight.
    enum class Job { Step, Reset } job = Job::Step;
    const int32_t *job_actions = nullptr;
    const uint64_t *job_seeds = nullptr;
    const uint8_t *job_mask = nullptr;  // a reset of only these (NULL: all)
    BrumvikEnvBuffers job_out{};
    bool in_flight = false;

    // Steps of single environments, sent and received one by one (the
    // asynchronous mode): rings of n environment numbers each, as no
    // environment is in flight twice.
    struct Ring {
        std::vector<int32_t> ids;
        size_t head = 0, count = 0;
        void push(int32_t id) { ids[(head + count++) % ids.size()] = id; }
        int32_t pop() {
            int32_t id = ids[head];
            head = (head + 1) % ids.size();
            --count;
            return id;
        }
    };
    struct Async {
        std::mutex mutex;
        std::condition_variable finished_one;
        Ring pending, finished;     // sent, not yet taken; done, not yet received
        std::vector<uint8_t> sent;  // by environment: sent and not yet received
        size_t in_flight = 0;       // sent and not yet received
        BrumvikEnvBuffers out{};
    } async;
    void serve_sent() {
        std::unique_lock<std::mutex> lock(async.mutex);
        while (async.pending.count > 0) {
            int32_t id = async.pending.pop();
            BrumvikEnvBuffers out = async.out;
            lock.unlock();
            envs[static_cast<size_t>(id)].step(actions[static_cast<size_t>(id)],
                                               slot(out, static_cast<size_t>(id)));
            lock.lock();
            async.finished.push(id);
            async.finished_one.notify_all();
        }
    }
    static void run_sent(void *batch, int /*thread*/) {
        static_cast<BrumvikEnvBatch *>(batch)->serve_sent();
    }
    void wait_for_finished(size_t count) {
        std::unique_lock<std::mutex> lock(async.mutex);
        async.finished_one.wait(lock, [&] { return async.finished.count >= count; });
    }

    size_t observation_bytes() const {
        return settings.observation == BRUMVIK_ENV_OBS_FEATURES
                   ? BRUMVIK_ENV_FEATURES * sizeof(float)
                   : static_cast<size_t>(settings.frame_stack) *
                         brumvik::env::frame_bytes(settings.observation);
    }
    Slot slot(const BrumvikEnvBuffers &out, size_t i) const {
        auto pick = [i](auto *array) { return array ? array + i : nullptr; };
        return Slot{static_cast<unsigned char *>(out.observations) + i * observation_bytes(),
                    pick(out.rewards), pick(out.terminated), pick(out.truncated), pick(out.stats)};
    }
    // The environments go in runs of run_length (whole cache lines of every
    // result array), and each thread owns a list of runs, which it takes
    // first; a thread done with its own takes runs from the others' lists, so
    // that one slowed by the machine leaves the rest of its share to the
    // others. A run belongs from then on to the thread that ran it: on a
    // loaded machine the threads that get a core keep the environments they
    // took (and their cache) instead of handing them back at the next step.
    // The job is done when every environment is, whichever threads took them.
    //
    // Lists are by thread (pool threads 0 to size() - 1, the calling thread
    // after them), two for each: the job's own and the next one's, by the
    // job's parity. A list's cursor holds its next run (bits 0-31), its length
    // (32-62) and the parity of its job (63) in one word, so that a claim
    // reads all three at once: a thread late from the last job claims from
    // this one's lists or from none.
    struct alignas(64) Share {
        std::atomic<uint64_t> cursor{0};
        uint32_t ran_runs = 0;  // runs put on the next list (by its own thread)
        uint32_t listed = 0;    // runs on the job's list
    };
    size_t run_length = 1, n_runs = 1, n_shares = 1;
    std::unique_ptr<Share[]> shares;
    std::vector<uint32_t> run_lists;  // [share][parity][n_runs]
    uint64_t parity = 0;              // the parity of the job started last
    // Environments done in the job: written by every thread, so on a cache
    // line of its own, away from what they only read.
    struct alignas(64) Done {
        std::atomic<size_t> envs{0};
    } done;
    std::mutex done_mutex;
    std::condition_variable all_done;

    uint32_t *run_list(size_t share, uint64_t of_parity) {
        return run_lists.data() + (share * 2 + of_parity) * n_runs;
    }
    void run_env(size_t i) {
        Slot s = slot(job_out, i);
        if (job == Job::Step) {
            envs[i].step(job_actions[i], s);
        } else if (job_mask && !job_mask[i]) {
            envs[i].observe(s);
        } else if (job_seeds) {
            envs[i].reset(job_seeds[i], s);
        } else {
            envs[i].reset_drawn(s);
        }
    }
    // Runs from share `from` until it is all taken, putting each run on the
    // next list of share `own`; returns the environments it ran. A list all
    // taken is only read, so that threads looking for work at the end do not
    // take its cache line from one another.
    size_t run_from(size_t from, size_t own) {
        size_t ran = 0;
        std::atomic<uint64_t> &cursor = shares[from].cursor;
        for (;;) {
            const uint64_t seen = cursor.load(std::memory_order_relaxed);
            if ((seen & 0xFFFFFFFFu) >= ((seen >> 32) & 0x7FFFFFFFu)) return ran;
            const uint64_t claim = cursor.fetch_add(1, std::memory_order_acquire);
            const size_t next = claim & 0xFFFFFFFFu, length = (claim >> 32) & 0x7FFFFFFFu;
            if (next >= length) return ran;
            const uint64_t job_parity = claim >> 63;
            const uint32_t run = run_list(from, job_parity)[next];
            const size_t begin = run * run_length, end = std::min(envs.size(), begin + run_length);
            for (size_t i = begin; i < end; ++i) run_env(i);
            run_list(own, job_parity ^ 1)[shares[own].ran_runs++] = run;
            ran += end - begin;
        }
    }
    // A thread's own list, then what is left of the others'; what it ran is
    // counted once, at the end.
    void run_share(size_t own) {
        size_t ran = 0;
        for (size_t k = 0; k < n_shares; ++k) ran += run_from((own + k) % n_shares, own);
        if (ran > 0 && done.envs.fetch_add(ran, std::memory_order_acq_rel) + ran == envs.size()) {
            std::lock_guard<std::mutex> lock(done_mutex);
            all_done.notify_all();
        }
    }
    static void run(void *batch, int thread) {
        static_cast<BrumvikEnvBatch *>(batch)->run_share(static_cast<size_t>(thread));
    }
    // The runs of the first job: shared out in order among the threads of a
    // synchronous call, the calling one and all but one of the pool's (as
    // many threads as the batch was given).
    void share_out_runs() {
        const size_t pool_threads = static_cast<size_t>(pool->size());
        const size_t workers = pool_threads;  // pool_threads - 1 of the pool, and the caller
        for (size_t w = 0; w < workers; ++w) {
            const size_t share = w + 1 == workers ? pool_threads : w;
            const size_t first = n_runs * w / workers, last = n_runs * (w + 1) / workers;
            for (size_t r = first; r < last; ++r)
                run_list(share, 1)[r - first] = static_cast<uint32_t>(r);
            shares[share].ran_runs = static_cast<uint32_t>(last - first);
        }
    }
    // Runs the job set up in job_*: for a synchronous call this thread and
    // at most all but one of the pool's; otherwise the pool's threads.
    void start(bool synchronous) {
        const size_t most = static_cast<size_t>(pool->size()) - (synchronous ? 1 : 0);
        // Pool threads to wake: as many as threads ran anything in the last
        // job, the caller included, and one more where the caller leaves its
        // part to the pool. Where the machine gives the batch fewer cores than
        // it has threads, a thread woken too late to find work costs a wake-up
        // and takes runs from threads that are running; the one more than ran
        // in the pool lets the number grow back a thread a job.
        size_t busy = 0;
        for (size_t w = 0; w < n_shares; ++w) busy += shares[w].ran_runs > 0;
        const size_t helpers = std::min(most, busy + (synchronous ? 0 : 1));
        parity ^= 1;
        done.envs.store(0, std::memory_order_relaxed);
        // Each list is what its thread ran in the last job. Every count is
        // cleared before any list is open: a thread late from the last job
        // may claim from the first list opened and count its run at once.
        for (size_t w = 0; w < n_shares; ++w) {
            shares[w].listed = shares[w].ran_runs;
            shares[w].ran_runs = 0;
        }
        for (size_t w = 0; w < n_shares; ++w)
            shares[w].cursor.store(parity << 63 | uint64_t{shares[w].listed} << 32,
                                   std::memory_order_release);
        // A thread woken for an earlier job may still join in: a synchronous
        // call too waits until every environment is done.
        if (helpers > 0) pool->start(&BrumvikEnvBatch::run, this, static_cast<int>(helpers));
        if (synchronous) {
            run_share(n_shares - 1);
            wait();
        }
    }
    void wait() {
        std::unique_lock<std::mutex> lock(done_mutex);
        all_done.wait(lock,
                      [this] { return done.envs.load(std::memory_order_acquire) == envs.size(); });
    }
};

struct BrumvikEnvState {
    uint64_t batch;  // the identity of the batch it was made for
    Environment env;
};

namespace {

int32_t check_settings(const BrumvikEnvOptions &o, Settings *out) {
    if (o.start_difficulty < 0 || o.start_difficulty > kMostStartDifficulty)
        return refuse(BRUMVIK_ENV_ERROR_OPTION, "start_difficulty is %d, outside 0..%d",
                      o.start_difficulty, kMostStartDifficulty);
    if (o.frame_skip < 1 || o.frame_skip > BRUMVIK_ENV_MAX_FRAME_SKIP)
        return refuse(BRUMVIK_ENV_ERROR_OPTION, "frame_skip is %d, outside 1..%d", o.frame_skip,
                      BRUMVIK_ENV_MAX_FRAME_SKIP);
    if (!(o.sticky_probability >= 0 && o.sticky_probability <= 1))
        return refuse(BRUMVIK_ENV_ERROR_OPTION, "sticky_probability is %.9g, outside 0..1",
                      static_cast<double>(o.sticky_probability));
    if (!(o.life_penalty >= 0 && o.life_penalty <= kMostLifePenalty))
        return refuse(BRUMVIK_ENV_ERROR_OPTION, "life_penalty is %.9g, outside 0..%g",
                      static_cast<double>(o.life_penalty), static_cast<double>(kMostLifePenalty));
    if (o.max_ticks < 1 || o.max_ticks > kMostTicks)
        return refuse(BRUMVIK_ENV_ERROR_OPTION, "max_ticks is %lld, outside 1..%lld",
                      static_cast<long long>(o.max_ticks), static_cast<long long>(kMostTicks));
    if (o.observation != BRUMVIK_ENV_OBS_FEATURES && o.observation != BRUMVIK_ENV_OBS_PIXELS &&
        o.observation != BRUMVIK_ENV_OBS_PIXELS_RGB)
        return refuse(BRUMVIK_ENV_ERROR_OPTION,
                      "observation is %d, not features (0), pixels (1) or colour pixels (2)",
                      o.observation);
    if (o.frame_stack < 1 || o.frame_stack > BRUMVIK_ENV_MAX_FRAME_STACK)
        return refuse(BRUMVIK_ENV_ERROR_OPTION, "frame_stack is %d, outside 1..%d", o.frame_stack,
                      BRUMVIK_ENV_MAX_FRAME_STACK);
    if (o.frame_stack > 1 && o.observation == BRUMVIK_ENV_OBS_FEATURES)
        return refuse(BRUMVIK_ENV_ERROR_OPTION, "frame_stack is %d, but only pixel frames stack",
                      o.frame_stack);
    if (o.actions != BRUMVIK_ENV_ACTIONS_DISCRETE && o.actions != BRUMVIK_ENV_ACTIONS_MASK)
        return refuse(BRUMVIK_ENV_ERROR_OPTION, "actions is %d, neither discrete (0) nor mask (1)",
                      o.actions);
    if (o.keep_inputs != 0 && o.keep_inputs != 1)
        return refuse(BRUMVIK_ENV_ERROR_OPTION, "keep_inputs is %d, neither 0 nor 1",
                      o.keep_inputs);
    if (o.keep_inputs == 1 && static_cast<uint64_t>(o.max_ticks) > kMaxRecordedFrames)
        return refuse(BRUMVIK_ENV_ERROR_OPTION,
                      "max_ticks is %lld, but with keep_inputs a game is recorded and a "
                      "recording holds at most %llu frames",
                      static_cast<long long>(o.max_ticks),
                      static_cast<unsigned long long>(kMaxRecordedFrames));
    *out = Settings{o.start_difficulty, o.frame_skip, o.sticky_probability,
                    o.life_penalty,     o.max_ticks,  o.observation,
                    o.frame_stack,      o.actions,    o.keep_inputs == 1};
    return BRUMVIK_ENV_OK;
}

int32_t check_batch(const BrumvikEnvBatch *batch) {
    if (!batch) return refuse(BRUMVIK_ENV_ERROR_NULL_ARGUMENT, "batch is NULL");
    if (batch->in_flight || batch->async.in_flight > 0)
        return refuse(BRUMVIK_ENV_ERROR_BUSY, "a step was sent and not yet received");
    return BRUMVIK_ENV_OK;
}

int32_t check_index(const BrumvikEnvBatch *batch, int32_t env) {
    if (env < 0 || static_cast<size_t>(env) >= batch->envs.size())
        return refuse(BRUMVIK_ENV_ERROR_COUNT, "environment %d, outside 0..%zu", env,
                      batch->envs.size() - 1);
    return BRUMVIK_ENV_OK;
}

// Every array the call writes is there and as long as the batch.
int32_t check_buffers(const BrumvikEnvBatch *batch, const BrumvikEnvBuffers *out, bool stepping) {
    size_t n = batch->envs.size();
    if (!out) return refuse(BRUMVIK_ENV_ERROR_NULL_ARGUMENT, "buffers is NULL");
    if (!out->observations) return refuse(BRUMVIK_ENV_ERROR_NULL_ARGUMENT, "observations is NULL");
    if (stepping && (!out->rewards || !out->terminated || !out->truncated))
        return refuse(BRUMVIK_ENV_ERROR_NULL_ARGUMENT,
                      "a step needs rewards, terminated and truncated");
    if (out->observations_bytes != n * batch->observation_bytes())
        return refuse(BRUMVIK_ENV_ERROR_LENGTH, "observations_bytes is %zu, the batch needs %zu",
                      out->observations_bytes, n * batch->observation_bytes());
    if (out->length != n)
        return refuse(BRUMVIK_ENV_ERROR_LENGTH, "length is %zu, the batch has %zu environments",
                      out->length, n);
    return BRUMVIK_ENV_OK;
}

int32_t check_actions(const BrumvikEnvBatch *batch, const int32_t *actions, size_t n_actions) {
    size_t n = batch->envs.size();
    if (!actions) return refuse(BRUMVIK_ENV_ERROR_NULL_ARGUMENT, "actions is NULL");
    if (n_actions != n)
        return refuse(BRUMVIK_ENV_ERROR_LENGTH, "%zu actions for %zu environments", n_actions, n);
    int32_t count = batch->settings.actions == BRUMVIK_ENV_ACTIONS_DISCRETE
                        ? BRUMVIK_ENV_DISCRETE_ACTIONS
                        : BRUMVIK_ENV_MASK_ACTIONS;
    for (size_t i = 0; i < n; ++i)
        if (actions[i] < 0 || actions[i] >= count)
            return refuse(BRUMVIK_ENV_ERROR_ACTION, "actions[%zu] is %d, outside 0..%d", i,
                          actions[i], count - 1);
    return BRUMVIK_ENV_OK;
}

int32_t check_counts(int32_t n_envs, int32_t n_threads) {
    if (n_envs < 1 || n_envs > BRUMVIK_ENV_MAX_ENVS)
        return refuse(BRUMVIK_ENV_ERROR_COUNT, "n_envs is %d, outside 1..%d", n_envs,
                      BRUMVIK_ENV_MAX_ENVS);
    if (n_threads < 1 || n_threads > BRUMVIK_ENV_MAX_THREADS)
        return refuse(BRUMVIK_ENV_ERROR_COUNT, "n_threads is %d, outside 1..%d", n_threads,
                      BRUMVIK_ENV_MAX_THREADS);
    return BRUMVIK_ENV_OK;
}

// Each options[i] checked into settings[i]; every one must give the batch's
// arrays the same shapes as the first.
int32_t check_each_settings(const BrumvikEnvOptions *options, bool each,
                            std::vector<Settings> *settings) {
    for (size_t i = 0; i < settings->size(); ++i) {
        if (int32_t status = check_settings(options[i], &(*settings)[i])) {
            if (!each) return status;
            char detail[sizeof last_error];
            std::memcpy(detail, last_error, sizeof detail);
            return refuse(status, "options[%zu]: %s", i, detail);
        }
        const Settings &a = (*settings)[i], &first = (*settings)[0];
        if (a.observation != first.observation || a.frame_stack != first.frame_stack ||
            a.actions != first.actions)
            return refuse(BRUMVIK_ENV_ERROR_OPTION,
                          "options[%zu]: observation, frame_stack and actions differ from "
                          "options[0]'s; the batch's arrays need them alike",
                          i);
    }
    return BRUMVIK_ENV_OK;
}

// The scripts the environments play, each text parsed once.
class Scripts {
public:
    int32_t find(const char *text, bool each, size_t i, const brumvik::game::Script **out) {
        if (!text) {
            *out = &brumvik::game::default_campaign();
            return BRUMVIK_ENV_OK;
        }
        auto found = parsed_.find(text);
        if (found == parsed_.end()) {
            brumvik::game::Script script;
            brumvik::game::ScriptError error;
            if (!brumvik::game::Script::parse(text, "script", &script, &error))
                return refuse(BRUMVIK_ENV_ERROR_SCRIPT, "%s%s",
                              each ? ("options[" + std::to_string(i) + "]: ").c_str() : "",
                              error.describe().c_str());
            found = parsed_.emplace(text, std::move(script)).first;
        }
        *out = &found->second;
        return BRUMVIK_ENV_OK;
    }

private:
    std::map<std::string, brumvik::game::Script> parsed_;
};

// Every environment on its script, settings and first seed.
int32_t make_envs(const BrumvikEnvOptions *options, bool each, size_t n, const uint64_t *seeds,
                  BrumvikEnvBatch *batch) {
    Scripts scripts;  // each game keeps its own copy
    batch->envs.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const brumvik::game::Script *script = nullptr;
        if (int32_t status = scripts.find(options[each ? i : 0].script, each, i, &script))
            return status;
        batch->envs.emplace_back(*script, batch->settings_of[each ? i : 0],
                                 seeds ? seeds[i] : static_cast<uint64_t>(i));
    }
    batch->actions.resize(n);
    batch->async.pending.ids.resize(n);
    batch->async.finished.ids.resize(n);
    batch->async.sent.resize(n);
    return BRUMVIK_ENV_OK;
}

// The threads, the runs they take at a time and the lists of who runs which:
// runs of whole cache lines of rewards (16 floats), so that threads seldom
// write into one line; a few runs per thread to share out the slow.
void start_pool(int32_t n_threads, BrumvikEnvBatch *batch) {
    size_t n = batch->envs.size();
    batch->pool =
        std::make_unique<ThreadPool>(std::min<int32_t>(n_threads, static_cast<int32_t>(n)));
    const size_t threads = static_cast<size_t>(batch->pool->size());
    constexpr size_t kRunsPerThread = 4, kRunMultiple = 16;
    size_t run = n / (threads * kRunsPerThread);
    batch->run_length =
        std::max(kRunMultiple, (run + kRunMultiple - 1) / kRunMultiple * kRunMultiple);
    batch->n_runs = (n + batch->run_length - 1) / batch->run_length;
    batch->n_shares = threads + 1;
    batch->shares = std::make_unique<BrumvikEnvBatch::Share[]>(batch->n_shares);
    batch->run_lists.assign(batch->n_shares * 2 * batch->n_runs, 0);
    batch->share_out_runs();
}

// Options for every environment (each its own when `each`), checked, then
// the batch.
int32_t create(const BrumvikEnvOptions *options, bool each, int32_t n_envs, const uint64_t *seeds,
               int32_t n_threads, BrumvikEnvBatch **batch) {
    clear_error();
    if (!options || !batch)
        return refuse(BRUMVIK_ENV_ERROR_NULL_ARGUMENT,
                      options ? "batch is NULL" : "options is NULL");
    if (int32_t status = check_counts(n_envs, n_threads)) return status;
    size_t n = static_cast<size_t>(n_envs);
    try {
        auto made = std::make_unique<BrumvikEnvBatch>();
        made->settings_of.resize(each ? n : 1);
        if (int32_t status = check_each_settings(options, each, &made->settings_of)) return status;
        made->settings = made->settings_of[0];
        made->options = options[0];
        if (options[0].script) {
            made->script_text = std::string(options[0].script);
            made->options.script = made->script_text->c_str();
        }
        if (int32_t status = make_envs(options, each, n, seeds, made.get())) return status;
        start_pool(n_threads, made.get());
        *batch = made.release();
    } catch (const std::bad_alloc &) {
        return refuse(BRUMVIK_ENV_ERROR_NO_MEMORY, "out of memory making %d environments", n_envs);
    } catch (const std::system_error &e) {
        return refuse(BRUMVIK_ENV_ERROR_NO_MEMORY, "could not start the threads: %s", e.what());
    }
    return BRUMVIK_ENV_OK;
}

// What a step needs, whether sent or taken at once.
int32_t check_step(const BrumvikEnvBatch *batch, const int32_t *actions, size_t n_actions,
                   const BrumvikEnvBuffers *out) {
    if (int32_t status = check_batch(batch)) return status;
    if (int32_t status = check_buffers(batch, out, true)) return status;
    return check_actions(batch, actions, n_actions);
}

}  // namespace

extern "C" {

void BrumvikEnvDefaultOptions(BrumvikEnvOptions *options) {
    if (!options) return;
    *options = BrumvikEnvOptions{};
    options->frame_skip = 4;
    options->sticky_probability = 0.25f;
    options->max_ticks = 108000;
    options->observation = BRUMVIK_ENV_OBS_FEATURES;
    options->frame_stack = 1;
    options->actions = BRUMVIK_ENV_ACTIONS_DISCRETE;
}

const char *BrumvikEnvDescribeStatus(int32_t status) {
    switch (status) {
        case BRUMVIK_ENV_OK: return "ok";
        case BRUMVIK_ENV_ERROR_NULL_ARGUMENT: return "a required pointer was NULL";
        case BRUMVIK_ENV_ERROR_LENGTH: return "an array's length is not the batch's";
        case BRUMVIK_ENV_ERROR_ACTION: return "an action is outside the action set";
        case BRUMVIK_ENV_ERROR_OPTION: return "an option is out of its range";
        case BRUMVIK_ENV_ERROR_COUNT:
            return "an environment or thread count, or an index, is out of range";
        case BRUMVIK_ENV_ERROR_SCRIPT: return "the script does not parse";
        case BRUMVIK_ENV_ERROR_BUSY: return "a step was sent and not yet received";
        case BRUMVIK_ENV_ERROR_NOT_SENT: return "no step was sent";
        case BRUMVIK_ENV_ERROR_NO_MEMORY: return "out of memory";
        case BRUMVIK_ENV_ERROR_BUFFER_TOO_SMALL: return "the buffer is too small";
        case BRUMVIK_ENV_ERROR_NOT_KEEPING_INPUTS: return "the batch does not keep inputs";
        case BRUMVIK_ENV_ERROR_OTHER_BATCH: return "the state was made for another batch";
        case BRUMVIK_ENV_ERROR_NO_EXPERT: return "the batch has no expert";
    }
    return "unknown status";
}

const char *BrumvikEnvLastError(void) { return last_error; }

int32_t BrumvikEnvCreate(const BrumvikEnvOptions *options, int32_t n_envs, const uint64_t *seeds,
                         int32_t n_threads, BrumvikEnvBatch **batch) {
    return create(options, false, n_envs, seeds, n_threads, batch);
}

int32_t BrumvikEnvCreateEach(const BrumvikEnvOptions *options, int32_t n_envs,
                             const uint64_t *seeds, int32_t n_threads, BrumvikEnvBatch **batch) {
    return create(options, true, n_envs, seeds, n_threads, batch);
}

void BrumvikEnvDestroy(BrumvikEnvBatch *batch) {
    if (!batch) return;
    if (batch->in_flight) batch->wait();
    if (batch->async.in_flight > 0) batch->wait_for_finished(batch->async.in_flight);
    batch->pool.reset();
    delete batch;
}

int32_t BrumvikEnvGetInfo(const BrumvikEnvBatch *batch, BrumvikEnvInfo *info) {
    clear_error();
    if (!batch || !info)
        return refuse(BRUMVIK_ENV_ERROR_NULL_ARGUMENT, batch ? "info is NULL" : "batch is NULL");
    BrumvikEnvInfo i{};
    i.n_envs = static_cast<int32_t>(batch->envs.size());
    i.n_threads = batch->pool->size();
    i.observation = batch->settings.observation;
    if (i.observation == BRUMVIK_ENV_OBS_FEATURES) {
        i.observation_rank = 1;
        i.observation_shape[0] = BRUMVIK_ENV_FEATURES;
    } else {
        i.observation_rank = 3;
        i.observation_shape[0] =
            batch->settings.frame_stack * (i.observation == BRUMVIK_ENV_OBS_PIXELS_RGB ? 3 : 1);
        i.observation_shape[1] = i.observation_shape[2] = BRUMVIK_ENV_PIXELS_SIZE;
    }
    i.n_actions = batch->settings.actions == BRUMVIK_ENV_ACTIONS_DISCRETE
                      ? BRUMVIK_ENV_DISCRETE_ACTIONS
                      : BRUMVIK_ENV_MASK_ACTIONS;
    i.observation_bytes = batch->observation_bytes();
    i.options = batch->options;
    *info = i;
    return BRUMVIK_ENV_OK;
}

int32_t BrumvikEnvReset(BrumvikEnvBatch *batch, const uint64_t *seeds, size_t n_seeds,
                        const BrumvikEnvBuffers *out) {
    clear_error();
    if (int32_t status = check_batch(batch)) return status;
    if (int32_t status = check_buffers(batch, out, false)) return status;
    if (seeds ? n_seeds != batch->envs.size() : n_seeds != 0)
        return refuse(BRUMVIK_ENV_ERROR_LENGTH, "%zu seeds for %zu environments%s", n_seeds,
                      batch->envs.size(), seeds ? "" : " (seeds is NULL)");
    batch->job = BrumvikEnvBatch::Job::Reset;
    batch->job_seeds = seeds;
    batch->job_mask = nullptr;
    batch->job_out = *out;
    batch->start(true);
    return BRUMVIK_ENV_OK;
}

int32_t BrumvikEnvResetSome(BrumvikEnvBatch *batch, const uint8_t *mask, size_t n_mask,
                            const uint64_t *seeds, size_t n_seeds, const BrumvikEnvBuffers *out) {
    clear_error();
    if (int32_t status = check_batch(batch)) return status;
    if (int32_t status = check_buffers(batch, out, false)) return status;
    size_t n = batch->envs.size();
    if (!mask) return refuse(BRUMVIK_ENV_ERROR_NULL_ARGUMENT, "mask is NULL");
    if (n_mask != n)
        return refuse(BRUMVIK_ENV_ERROR_LENGTH, "a mask of %zu for %zu environments", n_mask, n);
    if (seeds ? n_seeds != n : n_seeds != 0)
        return refuse(BRUMVIK_ENV_ERROR_LENGTH, "%zu seeds for %zu environments%s", n_seeds, n,
                      seeds ? "" : " (seeds is NULL)");
    batch->job = BrumvikEnvBatch::Job::Reset;
    batch->job_seeds = seeds;
    batch->job_mask = mask;
    batch->job_out = *out;
    batch->start(true);
    return BRUMVIK_ENV_OK;
}

int32_t BrumvikEnvSend(BrumvikEnvBatch *batch, const int32_t *actions, size_t n_actions,
                       const BrumvikEnvBuffers *out) {
    clear_error();
    if (int32_t status = check_step(batch, actions, n_actions, out)) return status;
    std::memcpy(batch->actions.data(), actions, n_actions * sizeof *actions);
    batch->job = BrumvikEnvBatch::Job::Step;
    batch->job_actions = batch->actions.data();
    batch->job_out = *out;
    batch->in_flight = true;
    batch->start(false);
    return BRUMVIK_ENV_OK;
}

int32_t BrumvikEnvReceive(BrumvikEnvBatch *batch) {
    clear_error();
    if (!batch) return refuse(BRUMVIK_ENV_ERROR_NULL_ARGUMENT, "batch is NULL");
    if (!batch->in_flight) return refuse(BRUMVIK_ENV_ERROR_NOT_SENT, "no step was sent");
    batch->wait();
    batch->in_flight = false;
    return BRUMVIK_ENV_OK;
}

int32_t BrumvikEnvSendSome(BrumvikEnvBatch *batch, const int32_t *actions, const int32_t *env_ids,
                           size_t n_ids, const BrumvikEnvBuffers *out) {
    clear_error();
    if (!batch) return refuse(BRUMVIK_ENV_ERROR_NULL_ARGUMENT, "batch is NULL");
    if (batch->in_flight)
        return refuse(BRUMVIK_ENV_ERROR_BUSY,
                      "a step of the whole batch was sent and not yet received");
    if (int32_t status = check_buffers(batch, out, true)) return status;
    BrumvikEnvBatch::Async &a = batch->async;
    if (a.in_flight > 0 && std::memcmp(&a.out, out, sizeof *out) != 0)
        return refuse(BRUMVIK_ENV_ERROR_BUSY,
                      "steps in flight write into other arrays; receive them first");
    if (!actions || !env_ids)
        return refuse(BRUMVIK_ENV_ERROR_NULL_ARGUMENT,
                      actions ? "env_ids is NULL" : "actions is NULL");
    size_t n = batch->envs.size();
    int32_t count = batch->settings.actions == BRUMVIK_ENV_ACTIONS_DISCRETE
                        ? BRUMVIK_ENV_DISCRETE_ACTIONS
                        : BRUMVIK_ENV_MASK_ACTIONS;
    for (size_t k = 0; k < n_ids; ++k) {
        int32_t id = env_ids[k];
        if (id < 0 || static_cast<size_t>(id) >= n)
            return refuse(BRUMVIK_ENV_ERROR_COUNT, "env_ids[%zu] is %d, outside 0..%zu", k, id,
                          n - 1);
        if (actions[k] < 0 || actions[k] >= count)
            return refuse(BRUMVIK_ENV_ERROR_ACTION, "actions[%zu] is %d, outside 0..%d", k,
                          actions[k], count - 1);
    }
    for (size_t k = 0; k < n_ids; ++k) {  // each at most once, and not already in flight
        size_t id = static_cast<size_t>(env_ids[k]);
        if (a.sent[id] != 0) {
            for (size_t j = 0; j < k; ++j) a.sent[static_cast<size_t>(env_ids[j])] = 0;
            return refuse(BRUMVIK_ENV_ERROR_BUSY, "environment %zu was sent and not yet received",
                          id);
        }
        a.sent[id] = 1;
    }
    {
        std::lock_guard<std::mutex> lock(a.mutex);
        a.out = *out;
        for (size_t k = 0; k < n_ids; ++k) {
            batch->actions[static_cast<size_t>(env_ids[k])] = actions[k];
            a.pending.push(env_ids[k]);
        }
    }
    a.in_flight += n_ids;
    if (n_ids > 0) batch->pool->start(&BrumvikEnvBatch::run_sent, batch);
    return BRUMVIK_ENV_OK;
}

int32_t BrumvikEnvReceiveSome(BrumvikEnvBatch *batch, int32_t *env_ids, size_t batch_size) {
    clear_error();
    if (!batch) return refuse(BRUMVIK_ENV_ERROR_NULL_ARGUMENT, "batch is NULL");
    if (!env_ids && batch_size > 0)
        return refuse(BRUMVIK_ENV_ERROR_NULL_ARGUMENT, "env_ids is NULL");
    BrumvikEnvBatch::Async &a = batch->async;
    if (batch_size > a.in_flight)
        return refuse(BRUMVIK_ENV_ERROR_NOT_SENT, "%zu environments asked for, %zu in flight",
                      batch_size, a.in_flight);
    batch->wait_for_finished(batch_size);
    std::lock_guard<std::mutex> lock(a.mutex);
    for (size_t k = 0; k < batch_size; ++k) {
        env_ids[k] = a.finished.pop();
        a.sent[static_cast<size_t>(env_ids[k])] = 0;
    }
    a.in_flight -= batch_size;
    return BRUMVIK_ENV_OK;
}

int32_t BrumvikEnvStep(BrumvikEnvBatch *batch, const int32_t *actions, size_t n_actions,
                       const BrumvikEnvBuffers *out) {
    clear_error();
    if (int32_t status = check_step(batch, actions, n_actions, out)) return status;
    batch->job = BrumvikEnvBatch::Job::Step;
    batch->job_actions = actions;
    batch->job_out = *out;
    batch->start(true);
    return BRUMVIK_ENV_OK;
}

int32_t BrumvikEnvObserve(BrumvikEnvBatch *batch, const BrumvikEnvBuffers *out) {
    clear_error();
    if (int32_t status = check_batch(batch)) return status;
    if (int32_t status = check_buffers(batch, out, false)) return status;
    for (size_t i = 0; i < batch->envs.size(); ++i) batch->envs[i].observe(batch->slot(*out, i));
    return BRUMVIK_ENV_OK;
}

BrumvikEnvState *BrumvikEnvCreateState(const BrumvikEnvBatch *batch) {
    clear_error();
    if (check_batch(batch) != BRUMVIK_ENV_OK) return nullptr;
    try {
        return new BrumvikEnvState{batch->identity, batch->envs.front()};
    } catch (const std::bad_alloc &) {
        refuse(BRUMVIK_ENV_ERROR_NO_MEMORY, "out of memory making a state");
        return nullptr;
    }
}

void BrumvikEnvDestroyState(BrumvikEnvState *state) { delete state; }

int32_t BrumvikEnvClone(const BrumvikEnvBatch *batch, int32_t env, BrumvikEnvState *state) {
    clear_error();
    if (int32_t status = check_batch(batch)) return status;
    if (!state) return refuse(BRUMVIK_ENV_ERROR_NULL_ARGUMENT, "state is NULL");
    if (int32_t status = check_index(batch, env)) return status;
    if (state->batch != batch->identity)
        return refuse(BRUMVIK_ENV_ERROR_OTHER_BATCH, "the state was made for another batch");
    try {
        state->env = batch->envs[static_cast<size_t>(env)];
    } catch (const std::bad_alloc &) {
        return refuse(BRUMVIK_ENV_ERROR_NO_MEMORY, "out of memory copying environment %d", env);
    }
    return BRUMVIK_ENV_OK;
}

int32_t BrumvikEnvRestore(BrumvikEnvBatch *batch, int32_t env, const BrumvikEnvState *state) {
    clear_error();
    if (int32_t status = check_batch(batch)) return status;
    if (!state) return refuse(BRUMVIK_ENV_ERROR_NULL_ARGUMENT, "state is NULL");
    if (int32_t status = check_index(batch, env)) return status;
    if (state->batch != batch->identity)
        return refuse(BRUMVIK_ENV_ERROR_OTHER_BATCH, "the state was made for another batch");
    try {
        batch->envs[static_cast<size_t>(env)] = state->env;
    } catch (const std::bad_alloc &) {
        return refuse(BRUMVIK_ENV_ERROR_NO_MEMORY, "out of memory restoring environment %d", env);
    }
    return BRUMVIK_ENV_OK;
}

int32_t BrumvikEnvRender(const BrumvikEnvBatch *batch, int32_t env, int32_t width, int32_t height,
                         uint8_t *rgb, size_t rgb_bytes) {
    clear_error();
    if (int32_t status = check_batch(batch)) return status;
    if (!rgb) return refuse(BRUMVIK_ENV_ERROR_NULL_ARGUMENT, "rgb is NULL");
    if (int32_t status = check_index(batch, env)) return status;
    constexpr int32_t most = brumvik::env::kMostFrameSide;
    if (width < 1 || width > most || height < 1 || height > most)
        return refuse(BRUMVIK_ENV_ERROR_OPTION, "%d x %d pixels, outside 1..%d each way", width,
                      height, most);
    size_t needed = static_cast<size_t>(width) * static_cast<size_t>(height) * 3;
    if (rgb_bytes < needed)
        return refuse(BRUMVIK_ENV_ERROR_BUFFER_TOO_SMALL,
                      "%d x %d pixels need %zu bytes, %zu given", width, height, needed, rgb_bytes);
    batch->envs[static_cast<size_t>(env)].render(width, height, rgb);
    return BRUMVIK_ENV_OK;
}

int32_t BrumvikEnvFollowWithExpert(BrumvikEnvBatch *batch) {
    clear_error();
    if (int32_t status = check_batch(batch)) return status;
    try {
        for (Environment &e : batch->envs) e.follow_with_expert();
    } catch (const std::bad_alloc &) {
        return refuse(BRUMVIK_ENV_ERROR_NO_MEMORY, "out of memory making the expert");
    }
    return BRUMVIK_ENV_OK;
}

int32_t BrumvikEnvExpertActions(const BrumvikEnvBatch *batch, int32_t *actions, size_t n_actions) {
    clear_error();
    if (int32_t status = check_batch(batch)) return status;
    if (!actions) return refuse(BRUMVIK_ENV_ERROR_NULL_ARGUMENT, "actions is NULL");
    if (n_actions != batch->envs.size())
        return refuse(BRUMVIK_ENV_ERROR_LENGTH, "room for %zu actions for %zu environments",
                      n_actions, batch->envs.size());
    for (size_t i = 0; i < n_actions; ++i) {
        if (!batch->envs[i].has_expert())
            return refuse(BRUMVIK_ENV_ERROR_NO_EXPERT,
                          "environment %zu has no expert: call BrumvikEnvFollowWithExpert first",
                          i);
    }
    for (size_t i = 0; i < n_actions; ++i) actions[i] = batch->envs[i].expert_action();
    return BRUMVIK_ENV_OK;
}

int32_t BrumvikEnvGetRecording(const BrumvikEnvBatch *batch, int32_t env, char *text,
                               size_t capacity, size_t *length) {
    clear_error();
    if (int32_t status = check_batch(batch)) return status;
    if (!length) return refuse(BRUMVIK_ENV_ERROR_NULL_ARGUMENT, "length is NULL");
    if (!text && capacity > 0) return refuse(BRUMVIK_ENV_ERROR_NULL_ARGUMENT, "text is NULL");
    if (int32_t status = check_index(batch, env)) return status;
    if (!batch->envs[static_cast<size_t>(env)].settings().keep_inputs)
        return refuse(BRUMVIK_ENV_ERROR_NOT_KEEPING_INPUTS,
                      "the batch was made without keep_inputs");
    try {
        const brumvik::game::Game &game = batch->envs[static_cast<size_t>(env)].game();
        std::string recording = brumvik::game::format_recording(brumvik::game::Recording::of(game));
        *length = recording.size();
        if (recording.size() + 1 > capacity)
            return refuse(BRUMVIK_ENV_ERROR_BUFFER_TOO_SMALL,
                          "the recording needs %zu bytes, %zu given", recording.size() + 1,
                          capacity);
        std::memcpy(text, recording.c_str(), recording.size() + 1);
    } catch (const std::bad_alloc &) {
        return refuse(BRUMVIK_ENV_ERROR_NO_MEMORY, "out of memory writing the recording");
    }
    return BRUMVIK_ENV_OK;
}

}  // extern "C"
