#include "crypto/blockmode.h"

#include "i18n/translate.h"

#include "crypto/cipher_codes.h"
#include "crypto/eipccore.h"

#include <algorithm>

namespace tessarn::crypto {

namespace {

[[noreturn]] void refuse(int code, const char* description) {
    throw EIPCCore(code, description);
}

}  // namespace

BlockModeEngine::BlockModeEngine(Direction direction, int mode, int padding, std::size_t blockBytes)
    : m_direction(direction), m_mode(mode), m_padding(padding), m_blockBytes(blockBytes) {
    if (mode < cmCBC || mode > cm8CFB)
        refuse(cipher_code::kInvalidSetting, i18n::tr("crypto", "Invalid CipherMode."));
    // CTS, GCM and the 8-bit feedback modes are not built; refusing them is
    // better than producing something that only resembles them.
    if (mode != cmCBC && mode != cmECB && mode != cmOFB && mode != cmCFB)
        refuse(cipher_code::kInvalidSetting, i18n::tr("crypto", "CipherMode not supported."));
    if (padding < pmPKCS7 || padding > pmISO10126)
        refuse(cipher_code::kInvalidSetting, i18n::tr("crypto", "Invalid PaddingMode."));
}

std::size_t BlockModeEngine::outputBound(std::size_t size, bool hexIn, bool hexOut,
                                         bool ivInFront) const {
    const std::size_t b = m_blockBytes;
    if (!encrypting()) return hexIn ? size / 2 + size % 2 : size;
    const std::size_t iv = ivInFront && usesIv() ? b : 0;
    const std::size_t padded = m_padding == pmNone ? size : size + b - size % b;
    return (iv + padded) * (hexOut ? 2 : 1);
}

void BlockModeEngine::setKey(const Bytes& key,
                             std::unique_ptr<CryptoPP::BlockCipher> (*makeEncryption)(),
                             std::unique_ptr<CryptoPP::BlockCipher> (*makeDecryption)()) {
    auto forward = makeEncryption();
    forward->SetKey(key.data(), key.size());
    if (!encrypting() && (m_mode == cmECB || m_mode == cmCBC)) {
        m_backward = makeDecryption();
        m_backward->SetKey(key.data(), key.size());
    }
    m_forward = std::move(forward);
}

Bytes BlockModeEngine::takeIvRead() noexcept {
    if (!m_ivComplete) return {};
    m_ivComplete = false;
    Bytes iv;
    iv.swap(m_ivRead);
    return iv;
}

// Blocks are processed where they lie; only the few bytes around a piece's
// border are copied.
void BlockModeEngine::feed(const std::uint8_t* data, std::size_t size, Bytes& out) {
    if (size == 0) return;
    const std::size_t b = m_blockBytes;
    if (!encrypting()) {
        m_bytesRead += size;
        if (m_awaitingIv) {
            const std::size_t take = std::min(size, b - m_ivRead.size());
            appendBytes(m_ivRead, data, take);
            data += take;
            size -= take;
            if (m_ivRead.size() == b) {
                m_chain = m_ivRead;
                m_awaitingIv = false;
                m_ivComplete = true;
            }
        }
    }
    const std::size_t whole = (m_pending.size() + size) / b;
    if (whole <= 1) {
        appendBytes(m_pending, data, size);
        return;
    }
    std::size_t due = (whole - 1) * b;  // bytes of pending + data that go out now
    if (!m_pending.empty()) {
        // The pending bytes, completed from the data to whole blocks.
        const std::size_t pendingBlocks = (m_pending.size() + b - 1) / b * b;
        const std::size_t head = std::min(due, pendingBlocks);
        const std::size_t take = head > m_pending.size() ? head - m_pending.size() : 0;
        appendBytes(m_pending, data, take);
        data += take;
        size -= take;
        process(m_pending.data(), head / b, out);
        m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(head));
        due -= head;
    }
    process(data, due / b, out);
    appendBytes(m_pending, data + due, size - due);
}

void BlockModeEngine::pad(FillerGenerator& filler) {
    const std::size_t b = m_blockBytes;
    const std::size_t r = m_pending.size();
    const std::size_t p = b - r % b;
    const auto count = static_cast<std::uint8_t>(p);
    switch (m_padding) {
        case pmNone:
            if (r % b != 0)
                refuse(
                    cipher_code::kLengthNotWhole,
                    i18n::tr(
                        "crypto",
                        "Length is not a multiple of InputBlockSize and Padding is set to None."));
            break;
        case pmPKCS7:
            m_pending.insert(m_pending.end(), p, count);
            break;
        case pmZeros:
            m_pending.insert(m_pending.end(), p, 0);
            break;
        case pmANSIX923:
            m_pending.insert(m_pending.end(), p - 1, 0);
            m_pending.push_back(count);
            break;
        case pmISO10126:
            for (std::size_t i = 1; i < p; ++i) m_pending.push_back(filler.next());
            m_pending.push_back(count);
            break;
    }
}

// How much of the output stays once the padding of its last block is gone.
std::size_t BlockModeEngine::unpaddedSize(const Bytes& out) const {
    const std::size_t b = m_blockBytes;
    std::size_t keep = out.size();
    if (m_padding == pmZeros) {
        const std::size_t lastBlock = out.size() - b;
        while (keep > lastBlock && out[keep - 1] == 0) --keep;
    } else if (m_padding != pmNone) {
        // Only the count is checked: the bytes in front of it are filler
        // (ISO 10126) or are trusted as they stand.
        const std::size_t n = out.back();
        if (n > b)
            refuse(
                cipher_code::kInvalidPadding,
                i18n::tr("crypto",
                         "Invalid padding. This may be an indication that the key is incorrect."));
        keep -= n;
    }
    return keep;
}

void BlockModeEngine::finish(FillerGenerator& filler, Bytes& out) {
    const std::size_t b = m_blockBytes;
    if (encrypting()) {
        pad(filler);
        process(m_pending.data(), m_pending.size() / b, out);
        wipe(m_pending);
        return;
    }
    constexpr i18n::Text kLengthNotWhole =
        TESSARN_TEXT("crypto", "Length must be a multiple of InputBlockSize.");
    constexpr i18n::Text kInputEmpty = TESSARN_TEXT("crypto", "Input cannot be empty.");
    if (m_bytesRead == 0) refuse(cipher_code::kInputEmpty, i18n::tr(kInputEmpty));
    if (m_awaitingIv) refuse(cipher_code::kLengthNotWhole, i18n::tr(kLengthNotWhole));
    if (m_pending.empty()) refuse(cipher_code::kInputEmpty, i18n::tr(kInputEmpty));
    if (m_pending.size() % b != 0) refuse(cipher_code::kLengthNotWhole, i18n::tr(kLengthNotWhole));
    // The last block is decrypted on its own so that only it is looked at for
    // the padding, whatever `out` held before.
    Bytes last;
    process(m_pending.data(), m_pending.size() / b, last);
    wipe(m_pending);
    last.resize(unpaddedSize(last));
    appendBytes(out, last.data(), last.size());
    wipe(last);
}

// Appends `blocks` whole blocks of `in`, processed in the operation's mode
// (NIST SP 800-38A), to `out`.
void BlockModeEngine::process(const std::uint8_t* in, std::size_t blocks, Bytes& out) {
    if (blocks == 0) return;
    const std::size_t b = m_blockBytes;
    const std::size_t at = out.size();
    out.resize(at + blocks * b);
    std::uint8_t* dst = out.data() + at;
    if (m_mode == cmCBC) {
        processCbc(in, blocks, dst);
        return;
    }
    const bool enc = encrypting();
    std::uint8_t tmp[16];
    for (std::size_t i = 0; i < blocks; ++i, in += b, dst += b) {
        switch (m_mode) {
            case cmECB:
                (enc ? m_forward : m_backward)->ProcessBlock(in, dst);
                break;
            case cmOFB:
                m_forward->ProcessBlock(m_chain.data());
                for (std::size_t j = 0; j < b; ++j) dst[j] = in[j] ^ m_chain[j];
                break;
            case cmCFB:
                m_forward->ProcessBlock(m_chain.data(), tmp);
                for (std::size_t j = 0; j < b; ++j) dst[j] = in[j] ^ tmp[j];
                std::copy(enc ? dst : in, (enc ? dst : in) + b, m_chain.begin());
                break;
        }
    }
    wipe(tmp);
}

void BlockModeEngine::processCbc(const std::uint8_t* in, std::size_t blocks, std::uint8_t* dst) {
    const std::size_t b = m_blockBytes;
    if (!encrypting()) {
        // Every plain block is D(C[i]) xor C[i-1] with all C known, so the
        // blocks after the first go through the cipher in one call, which
        // lets it work on several at a time.
        m_backward->ProcessAndXorBlock(in, m_chain.data(), dst);
        if (blocks > 1)
            m_backward->AdvancedProcessBlocks(in + b, in, dst + b, (blocks - 1) * b,
                                              CryptoPP::BlockTransformation::BT_AllowParallel);
        std::copy(in + (blocks - 1) * b, in + blocks * b, m_chain.begin());
        return;
    }
    // C[i] = E(P[i] xor C[i-1]): the cipher xors each input block with the
    // output block it has just written, all in one call.
    m_forward->AdvancedProcessBlocks(in, m_chain.data(), dst, b,
                                     CryptoPP::BlockTransformation::BT_XorInput);
    if (blocks > 1)
        m_forward->AdvancedProcessBlocks(in + b, dst, dst + b, (blocks - 1) * b,
                                         CryptoPP::BlockTransformation::BT_XorInput);
    std::copy(dst + (blocks - 1) * b, dst + blocks * b, m_chain.begin());
}

}  // namespace tessarn::crypto
