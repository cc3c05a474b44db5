// tessarn-cli encrypt and decrypt: a message through the three layers of a
// choice, or in the age format, both ways as a stream.
#include "cli/session.h"

#include "cli/command_table.h"
#include "cli/message_text.h"
#include "core/age_message.h"
#include "core/message.h"
#include "core/message_stream.h"
#include "i18n/translate.h"

#include <cstdint>
#include <optional>

namespace tessarn::cli {
namespace {

const char* readingTheInput() {
    return i18n::tr("cli", "reading the input");
}

std::string needsChoice() {
    return i18n::arg(i18n::tr("cli", "the input is no age armor: decrypt needs --choice %1"),
                     {choiceRange()});
}

// How much of decrypt's input tells what it is and, for age, holds the
// header as far as its key stretching: the header's first stanza is the one.
constexpr std::size_t kHeadBytes = 16 * 1024;

// Decrypt's input, told by its start: age armor (its first line) or a binary
// age message (its version line), else the cipher text of a choice. A byte
// order mark at the very start and the white space before the first other
// byte are left out.
InputKind kindOf(InputStream& in) {
    in.dropByteOrderMark();
    in.dropWhiteSpace();
    const std::string_view head = in.peek(kHeadBytes);
    const auto* data = reinterpret_cast<const std::uint8_t*>(head.data());
    return core::isAgeArmor(data, head.size()) || core::isBinaryAge(data, head.size())
               ? InputKind::Age
               : InputKind::CipherText;
}

// The window asks before such a stretching; the command line runs it only
// when the command says so, and refuses before anything is derived.
void checkStretching(const Options& o, InputStream& in) {
    if (o.allowCostlyStretching) return;
    if (const std::optional<int> costly = core::costlyWorkFactor(in.peek(kHeadBytes)))
        throw Failure(i18n::arg(i18n::tr("cli",
                                         "the message asks for an unusually costly key "
                                         "stretching (%1); give --allow-costly-stretching to "
                                         "run it"),
                                {utf8(core::stretchingCostText(*costly))}));
}

// The key, loaded from a profile or made from the key inputs.
core::KeyMaterial keysOf(Session& w, const Options& o, const SecretTexts& s) {
    return o.buddy ? loadBuddy(w, *o.buddy, s).keys : initializeKeys(w, keyInputsOf(o, s));
}

// What a streamed operation had written to standard output before it failed
// is no result: the failure says how much of it went out. A file is named
// only once all of it is written.
template <class Step>
void sayingWhatWentOut(Output& output, Step&& step) {
    const auto note = [&] {
        return i18n::arg(i18n::tr("cli",
                                  "%1 bytes of the output had gone to standard output before the "
                                  "failure; they are incomplete"),
                         {std::to_string(output.written())});
    };
    try {
        step();
        output.commit();
    } catch (const WindowFailure& e) {
        if (output.written() == 0) throw;
        throw WindowFailure(std::string(e.what()) + "tessarn-cli: " + note() + "\n");
    } catch (const std::exception& e) {
        if (output.written() == 0) throw;
        throw Failure(std::string(e.what()) + "\ntessarn-cli: " + note());
    }
}

// One of the window's operations over a stream: the tool's own failures (the
// input, the output) keep their form; those of the layers are the window's.
template <class Step>
void streamedOperation(Step&& step) {
    std::exception_ptr toolFailure;
    operation([&] {
        try {
            step();
        } catch (const Failure&) {
            toolFailure = std::current_exception();
        }
    });
    if (toolFailure) std::rethrow_exception(toolFailure);
}

// Age, both ways, as one long step that a signal asks to stop: a cancel is
// heard between the pieces of input (and during the key stretching); the
// format's own failures are the tool's, with their reasons.
template <class Step>
void ageOperation(const char* what, Step&& step) {
    try {
        Working working;
        needingMemory(what, step);
    } catch (const age::AgeError& e) {
        throw Failure(e.what());
    } catch (const crypto::ECancelled& e) {
        throw WindowFailure(std::string(e.what()) + "\n");
    }
}

// Each piece of the input to `to` as it is read.
template <class To>
void forEachPiece(InputStream& in, To&& to) {
    const crypto::OperationObserver* observer = crypto::currentObserver();
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    while (in.readPiece(data, size)) {
        crypto::checkCancelled(observer);
        to(data, size);
    }
}

}  // namespace

InputKind checkDecryptInput(const Options& o, InputStream& in) {
    const InputKind kind = needingMemory(readingTheInput(), [&] { return kindOf(in); });
    if (kind == InputKind::Age)
        checkStretching(o, in);
    else if (o.choice == 0)
        throw Failure(needsChoice());
    return kind;
}

namespace {

// The message goes through the three layers as it is read and the cipher
// text out as it is made, so that neither is ever held whole, whatever the
// message's length.
void encryptStreaming(Session& w, const Options& o, const SecretTexts& s, InputStream& in,
                      Output& output) {
    const core::KeyMaterial keys = keysOf(w, o, s);
    const auto choice = static_cast<core::Choice>(o.choice);
    auto out = [&output](const std::uint8_t* d, std::size_t n) { output.write(d, n); };
    sayingWhatWentOut(output, [&] {
        streamedOperation([&] {
            crypto::OperationScope op(u"Encrypting the message", 0);
            w.status(i18n::tr16("cli", "Starting Textencryption. please wait..."));
            needingMemory(i18n::tr("cli", "the encryption"), [&] {
                core::MessagePipeline pipeline(w.components(), choice, true, keys, out);
                const std::string what = i18n::tr("cli", "the message");
                MessageText text(
                    !o.raw, what, [&](const std::uint8_t* d, std::size_t n) { pipeline.put(d, n); },
                    [&] { warnLossy(what); });
                const std::uint8_t* data = nullptr;
                std::size_t size = 0;
                while (in.readPiece(data, size)) text.put(data, size);
                text.end();
                pipeline.end();
            });
        });
        out(reinterpret_cast<const std::uint8_t*>("\n"), 1);
    });
}

// The cipher text goes through the three layers as it is read, its white
// space left out and its characters converted as they come, and the message
// out as it is made. A fault found at the end (the padding) comes after
// output: a file is then not written, standard output is told how much of
// the message it got.
void decryptStreaming(Session& w, const Options& o, const SecretTexts& s, InputStream& in,
                      Output& output) {
    const core::KeyMaterial keys = keysOf(w, o, s);
    const auto choice = static_cast<core::Choice>(o.choice);
    sayingWhatWentOut(output, [&] {
        streamedOperation([&] {
            crypto::OperationScope op(u"Decrypting the message", 0);
            w.status(i18n::tr16("cli", "Starting Textdeciphering. Please wait"));
            needingMemory(i18n::tr("cli", "the decryption"), [&] {
                PlainText plain(!o.raw, [&output](const std::uint8_t* d, std::size_t n) {
                    output.write(d, n);
                });
                core::MessagePipeline pipeline(
                    w.components(), choice, false, keys,
                    [&plain](const std::uint8_t* d, std::size_t n) { plain.put(d, n); });
                MessageText text(
                    false, i18n::tr("cli", "the cipher text"),
                    [&](const std::uint8_t* d, std::size_t n) { pipeline.put(d, n); }, [] {});
                const std::uint8_t* data = nullptr;
                std::size_t size = 0;
                auto take = [&](const std::uint8_t* d, std::size_t n) { text.put(d, n); };
                while (in.readPiece(data, size)) withoutWhiteSpace(data, size, take);
                text.end();
                pipeline.end();
                plain.end();
            });
        });
    });
}

// The message's bytes go into armor as they are read (no line-break mapping,
// no code page), and the armor out as it is made.
void encryptAge(Session& w, const Options& o, const SecretTexts& s, InputStream& in,
                Output& output) {
    const core::KeyMaterial keys = keysOf(w, o, s);
    sayingWhatWentOut(output, [&] {
        ageOperation(i18n::tr("cli", "the encryption"), [&] {
            const auto encryptor = core::ageEncryptor(
                keys, [&output](const std::uint8_t* d, std::size_t n) { output.write(d, n); });
            forEachPiece(in,
                         [&](const std::uint8_t* d, std::size_t n) { encryptor->update(d, n); });
            encryptor->finish();
        });
    });
}

// Armor or a binary message as it is read; the message goes out a verified
// chunk at a time. A chunk that fails ends it: a file is then not written,
// standard output is told how much of the message it got.
void decryptAge(Session& w, const Options& o, const SecretTexts& s, InputStream& in,
                Output& output) {
    const core::KeyMaterial keys = keysOf(w, o, s);
    sayingWhatWentOut(output, [&] {
        ageOperation(i18n::tr("cli", "the decryption"), [&] {
            const auto decryptor = core::ageDecryptor(
                keys, [&output](const std::uint8_t* d, std::size_t n) { output.write(d, n); });
            forEachPiece(in,
                         [&](const std::uint8_t* d, std::size_t n) { decryptor->update(d, n); });
            decryptor->finish();
        });
    });
}

}  // namespace

void runEncrypt(Session& w, const Options& o, const CommandIo& io) {
    if (o.age)
        encryptAge(w, o, io.secrets, io.input, *io.output);
    else
        encryptStreaming(w, o, io.secrets, io.input, *io.output);
}

void runDecrypt(Session& w, const Options& o, const CommandIo& io) {
    if (io.kind == InputKind::Age)
        decryptAge(w, o, io.secrets, io.input, *io.output);
    else
        decryptStreaming(w, o, io.secrets, io.input, *io.output);
}

}  // namespace tessarn::cli
