// The key stretching of a scrypt stanza, and running it so that a cancel
// comes back at once although scrypt itself cannot stop part-way.
#include "age/age.h"

#include "age/scrypt.h"
#include "crypto/operation.h"

#include <array>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

namespace tessarn::age {
namespace {

constexpr std::size_t kKeySize = 32;
// How often the caller looks at its observer while the stretching runs: a
// cancel comes back within this, whatever the work factor.
constexpr std::chrono::milliseconds kCancelPoll{10};

// One stretching on a thread of its own. It owns copies of everything it
// reads, so that it can go on to its end after its caller has gone.
class Job {
public:
    Job(Stretch stretch, std::string_view passphrase, std::string_view salt, int workFactor)
        : m_stretch(std::move(stretch)),
          m_passphrase(passphrase.begin(), passphrase.end()),
          m_salt(salt),
          m_workFactor(workFactor) {}
    ~Job() {
        crypto::wipe(m_passphrase);
        crypto::wipe(m_key.data(), m_key.size());
    }
    Job(const Job&) = delete;
    Job& operator=(const Job&) = delete;

    void run() {
        std::array<std::uint8_t, kKeySize> key{};
        std::exception_ptr failure;
        try {
            m_stretch(key.data(), std::string_view(m_passphrase.data(), m_passphrase.size()),
                      m_salt, m_workFactor);
        } catch (...) {
            failure = std::current_exception();
        }
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_key = key;
            m_failure = failure;
            m_done = true;
        }
        crypto::wipe(key.data(), key.size());
        m_ended.notify_all();
    }

    // The key once the stretching has ended; ECancelled as soon as the
    // observer asks for it.
    void await(const crypto::OperationObserver& observer, std::uint8_t* key) {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_ended.wait_for(lock, kCancelPoll, [this] { return m_done; }))
            if (observer.cancelRequested()) throw crypto::ECancelled();
        if (m_failure) std::rethrow_exception(m_failure);
        std::copy(m_key.begin(), m_key.end(), key);
        crypto::wipe(m_key.data(), m_key.size());
    }

private:
    Stretch m_stretch;
    crypto::SecureString m_passphrase;
    std::string m_salt;  // no secret: the stanza's, as the message carries it
    int m_workFactor;
    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_done = false;
    std::array<std::uint8_t, kKeySize> m_key{};
    std::exception_ptr m_failure;
};

}  // namespace

Stretch scrypt() {
    return
        [](std::uint8_t* key, std::string_view passphrase, std::string_view salt, int workFactor) {
            scryptR8(key, kKeySize, reinterpret_cast<const std::uint8_t*>(passphrase.data()),
                     passphrase.size(), reinterpret_cast<const std::uint8_t*>(salt.data()),
                     salt.size(), workFactor);
        };
}

Stretch untilCancelled(Stretch stretch) {
    return [stretch = std::move(stretch)](std::uint8_t* key, std::string_view passphrase,
                                          std::string_view salt, int workFactor) {
        const crypto::OperationObserver* observer = crypto::currentObserver();
        if (!observer) return stretch(key, passphrase, salt, workFactor);
        crypto::checkCancelled(observer);
        auto job = std::make_shared<Job>(stretch, passphrase, salt, workFactor);
        try {
            std::thread([job] { job->run(); }).detach();
        } catch (const std::system_error&) {
            // No thread to be had: the stretching runs here, to its end.
            return stretch(key, passphrase, salt, workFactor);
        }
        job->await(*observer, key);
    };
}

}  // namespace tessarn::age
