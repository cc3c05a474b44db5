#include "cli/commands.h"

#include "age/age.h"
#include "app/convert.h"
#include "app/headless.h"
#include "app/settings.h"
#include "app/tessarn.h"
#include "cli/input.h"
#include "cli/limits.h"
#include "cli/progress.h"
#include "contacts/profile.h"
#include "crypto/codepage.h"
#include "crypto/operation.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <optional>

namespace tessarn::cli {
namespace {

using app::Control;
using app::HeadlessFrontEnd;
using crypto::SecureString;
using crypto::Text;

// The typing limit of the password and passphrase fields.
constexpr std::size_t kKeyFieldLimit = 128;

constexpr std::array<Control, 7> kChoices = {Control::Algo1, Control::Algo2, Control::Algo3,
                                             Control::Algo4, Control::Algo5, Control::Algo6,
                                             Control::Algo7};

Control styleButton(keygen::KeyStyle s) {
    return keygen::kKeyStyles[static_cast<std::size_t>(s)].button;
}

// The --style word of a stored KeyStyleCode; nullptr for a code no style has.
const char* styleName(const SecureString& code) {
    for (std::size_t i = 0; i < keygen::kKeyStyles.size(); ++i)
        if (code.size() == 1 && code[0] == keygen::kKeyStyles[i].code)
            return styleWord(static_cast<keygen::KeyStyle>(i));
    return nullptr;
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool validUtf8(const char* s, std::size_t n) {
    const auto* p = reinterpret_cast<const unsigned char*>(s);
    for (std::size_t i = 0; i < n;) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        const int extra = (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= n) return false;
        char32_t c = b & (0x3F >> extra);
        for (std::size_t k = 1; k <= static_cast<std::size_t>(extra); ++k) {
            if ((p[i + k] & 0xC0) != 0x80) return false;
            c = c << 6 | (p[i + k] & 0x3F);
        }
        static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        if (c < kMin[extra] || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) return false;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

// The window's texts are UTF-16; the conversion's scratch copy is wiped.
Text textOf(const SecureString& utf8, const std::string& what) {
    if (!validUtf8(utf8.data(), utf8.size())) throw Failure(what + " is not valid UTF-8");
    std::string scratch(utf8.data(), utf8.size());
    Text t = crypto::utf8ToUtf16(scratch);
    crypto::wipe(scratch);
    return t;
}

void warn(const std::string& text) {
    writeAll(STDERR_FILENO, "tessarn-cli: warning: " + text + "\n");
}

void warnLossy(const std::string& what) {
    warn(what +
         " holds characters that Windows-1252 lacks (or U+0000); the ciphers see '?' "
         "in their place (or nothing after U+0000), as in the window");
}

// The components see texts as Windows-1252 bytes that end at the first U+0000.
void warnIfLossy(const Text& t, const std::string& what) {
    crypto::Bytes bytes = crypto::textToBytes(t);
    Text back = crypto::bytesToText(bytes);
    const bool lossy = back != t;
    crypto::wipe(back);
    if (lossy) warnLossy(what);
}

// The progress line shares the terminal with standard output.
ProgressLine* g_progress = nullptr;

void writeOut(const char* data, std::size_t size) {
    if (g_progress) g_progress->clear();
    if (!writeAll(STDOUT_FILENO, data, size))
        throw Failure(std::string("cannot write to standard output: ") + std::strerror(errno));
}
void writeOut(const std::string& s) {
    writeOut(s.data(), s.size());
}
void writeOut(const SecureString& s) {
    writeOut(s.data(), s.size());
}

// Eight bytes at a time: the input may be a cipher text of 500 MiB.
bool isAscii(const crypto::Bytes& b) {
    std::uint64_t any = 0;
    std::size_t i = 0;
    for (; i + 8 <= b.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, b.data() + i, 8);
        any |= word;
    }
    for (; i < b.size(); ++i) any |= b[i];
    return (any & 0x8080808080808080u) == 0;
}

// Output that can hold a secret is built in wiped strings, temporaries included.
SecureString utf8Of(const Text& t) {
    std::string scratch = crypto::utf16ToUtf8(t);
    SecureString out(scratch.begin(), scratch.end());
    crypto::wipe(scratch);
    return out;
}

SecureString jsonString(std::string_view utf8) {
    SecureString out = "\"";
    for (const char unit : utf8) {
        const auto c = static_cast<unsigned char>(unit);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04x", c);
            out += esc;
        } else {
            out += static_cast<char>(c);
        }
    }
    out += '"';
    return out;
}

// Secrets as the window's texts, by kind; wiped when done.
class SecretTexts {
public:
    SecretTexts(const std::vector<Secret>& kinds, std::vector<SecureString>& lines) {
        for (std::size_t i = 0; i < kinds.size(); ++i) {
            m_texts[static_cast<std::size_t>(kinds[i])] =
                textOf(lines[i], "the " + secretLabel(kinds[i]));
            lines[i].clear();
        }
    }
    ~SecretTexts() {
        for (Text& t : m_texts) crypto::wipe(t);
    }
    SecretTexts(const SecretTexts&) = delete;
    SecretTexts& operator=(const SecretTexts&) = delete;
    const Text& operator[](Secret s) const { return m_texts[static_cast<std::size_t>(s)]; }

private:
    std::array<Text, 10> m_texts;
};

// What the window refuses to take by typing is refused here, without quoting
// the secret; the rest is for the handlers to judge.
void checkSecrets(const std::vector<Secret>& kinds, const SecretTexts& s) {
    for (Secret k : kinds) {
        const Text& t = s[k];
        const std::string label = secretLabel(k);
        if ((k == Secret::Password || k == Secret::Passphrase) && t.size() > kKeyFieldLimit)
            throw Failure("the " + label + " is longer than the " + std::to_string(kKeyFieldLimit) +
                          " characters its field takes");
        if (k == Secret::Pin) {
            const bool digits =
                std::all_of(t.begin(), t.end(), [](char16_t c) { return app::isTypedDigit(c); });
            if (!digits || t.size() > 4) throw Failure("the PIN takes 1 to 4 digits");
            continue;
        }
        warnIfLossy(t, "the " + label);
    }
}

// Marks the span of a user's action for the signal handling.
struct Working {
    Working() { setWorking(true); }
    ~Working() { setWorking(false); }
};

// The main window on the headless front end, as the window starts.
class Window {
public:
    Window(const std::string& dir, ProgressLine& progress)
        : m_fe(app::initialWindowState(app::defaultSampleTexts()), dir), m_tessarn(m_fe, m_unit) {
        m_fe.onStatusRepaint = [&progress](const Text& t) { progress.setLabel(t); };
        // A warning does not end the command: it goes to standard error.
        m_fe.onWarning = [](const Text& t) { warn(crypto::utf16ToUtf8(t)); };
    }
    ~Window() {
        m_fe.onStatusRepaint = nullptr;
        // The fields held passwords, keys and the plain message. The memo goes
        // first, as it is: turned back into text it would take twice the memory.
        m_fe.clearMemo();
        for (app::Field& f : m_fe.state().fields) crypto::wipe(f.text);
    }
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    HeadlessFrontEnd& fe() { return m_fe; }
    app::Unit1& unit() { return m_unit; }
    app::TTessarn& form() { return m_tessarn; }
    /// The field's own text, not a copy: nothing secret is left behind unwiped.
    const Text& text(Control c) const { return m_fe.state()[c].text; }

    /// A user's action; the message boxes it shows end the command.
    template <class Action>
    void act(Action&& action) {
        m_fe.clearMessages();
        m_fe.forgetOutcome();
        {
            Working working;
            action();
        }
        if (m_fe.messages().empty()) return;
        std::string all;
        for (const Text& m : m_fe.messages()) all += crypto::utf16ToUtf8(m) + "\n";
        throw WindowFailure(all);
    }

    void click(Control c) {
        act([&] { m_fe.userClick(c); });
    }
    void type(Control c, const Text& t) {
        act([&] { m_fe.userType(c, t); });
    }

    bool hasBuddy(const std::string& name) const {
        const Text item = crypto::utf8ToUtf16(name) + Text(contacts::kProfileSuffix);
        const auto& items = m_fe.state().buddyItems;
        return std::find(items.begin(), items.end(), item) != items.end();
    }

    /// After act(): the handler ran and did its work (a refusal without a box
    /// of its own, or a button that could not be clicked, ends the command too).
    void expectDone(const std::string& what) const {
        const std::optional<app::EventOutcome>& outcome = m_fe.lastOutcome();
        if (!outcome || outcome->kind != app::EventOutcome::Kind::Completed)
            throw Failure(what + " did not complete");
    }

private:
    HeadlessFrontEnd m_fe;
    app::Unit1 m_unit;
    app::TTessarn m_tessarn;
};

// Key Setup: the style, the special characters when given, password,
// passphrase and PIM, then "Initialize Keys".
void initializeKeys(Window& w, const Options& o, const SecretTexts& s) {
    w.click(styleButton(o.style));  // enables "Initialize Keys" and sets the presets
    if (o.special) {
        const Secret xs[] = {Secret::X1, Secret::X2, Secret::X3,
                             Secret::X4, Secret::X5, Secret::X6};
        for (std::size_t i = 0; i < app::kSpecialCharacterFields.size(); ++i)
            w.type(app::kSpecialCharacterFields[i], s[xs[i]]);
    }
    w.type(Control::I, s[Secret::Password]);
    w.type(Control::K, s[Secret::Passphrase]);
    w.type(Control::Iter, app::widen(o.pim));
    w.click(Control::Calc);
    w.expectDone("\"Initialize Keys\"");
}

// A double click on the buddy's item in the contact list.
void loadBuddy(Window& w, const std::string& name, const SecretTexts& s) {
    w.type(Control::BddyLstPw, s[Secret::BuddyListPassword]);
    w.type(Control::Pin, s[Secret::Pin]);
    if (!w.fe().selectBuddyItem(crypto::utf8ToUtf16(name) + Text(contacts::kProfileSuffix)))
        throw Failure("no buddy '" + name + "' in the contact list");
    w.act([&] { w.fe().userDoubleClick(Control::BuddyList); });
    w.expectDone("loading the buddy");
}

// Terminal text to the memo: lines joined by CR LF. The new text is built at
// its exact size.
void toMemoLineBreaks(crypto::Bytes& t) {
    std::size_t added = 0;
    for (std::size_t i = 0; i < t.size(); ++i)
        if (t[i] == '\n' && (i == 0 || t[i - 1] != '\r')) ++added;
    if (added == 0) return;
    crypto::Bytes out;
    out.reserve(t.size() + added);
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i] == '\n' && (i == 0 || t[i - 1] != '\r')) out.push_back('\r');
        out.push_back(t[i]);
    }
    t.swap(out);
}

// The memo's text to standard output as UTF-8, piece by piece; with
// `terminalLineBreaks`, CR LF becomes LF (a CR at the end of one piece is held
// until the next shows what follows it).
void writeMemo(const HeadlessFrontEnd& fe, bool terminalLineBreaks) {
    bool heldCr = false;
    SecureString mapped;
    fe.readMemoUtf8([&](std::string_view piece) {
        if (!terminalLineBreaks) {
            writeOut(piece.data(), piece.size());
            return;
        }
        mapped.clear();
        for (char c : piece) {
            if (heldCr && c != '\n') mapped.push_back('\r');
            heldCr = c == '\r';
            if (!heldCr) mapped.push_back(c);
        }
        writeOut(mapped);
    });
    if (heldCr) writeOut(std::string("\r"));
}

void checkFolder(const std::string& dir) {
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0)
        throw Failure("cannot use the folder '" + dir + "': " + std::strerror(errno));
    if (!S_ISDIR(st.st_mode)) throw Failure("'" + dir + "' is no folder");
}

void runKeygen(Window& w, const Options& o, const SecretTexts& s) {
    initializeKeys(w, o, s);
    SecureString out;
    if (!o.json) {
        out = utf8Of(w.text(Control::O)) + "\n";
    } else {
        const app::Unit1& u = w.unit();
        auto field = [&](const char* name, const Text& value) {
            return SecureString("  \"") + name + "\": " + jsonString(utf8Of(value));
        };
        auto number = [&](const char* name, Control c) {
            // The length displays hold decimal numbers after a run.
            return SecureString("  \"") + name + "\": " + utf8Of(w.text(c));
        };
        out = "{\n" + field("O", w.text(Control::O)) + ",\n" +
              field("HashSalt1", w.text(Control::HashSalt1)) + ",\n" +
              field("HashSalt2", w.text(Control::HashSalt2)) + ",\n" +
              "  \"SubKey2\": " + jsonString(std::string_view(u.SubKey2.data(), u.SubKey2.size())) +
              ",\n" +
              "  \"SubKey3\": " + jsonString(std::string_view(u.SubKey3.data(), u.SubKey3.size())) +
              ",\n" + number("PWLength", Control::PWLength) + ",\n" +
              number("PassphraseLength", Control::PassphraseLength) + ",\n" +
              number("KeysizeLength", Control::KeysizeLength) + "\n}\n";
    }
    writeOut(out);
    crypto::wipe(out);
}

// The input in the form the memo takes it: bytes when it is ASCII (their
// text is the same in UTF-8 and in the components' code page), else UTF-16
// text. Checked and converted before any key is derived.
class MemoInput {
public:
    MemoInput(crypto::Bytes& input, const std::string& what, bool checkLossy) {
        if (isAscii(input)) {
            if (checkLossy && std::find(input.begin(), input.end(), 0) != input.end())
                warnLossy(what);
            m_bytes.swap(input);
            return;
        }
        SecureString utf8(input.begin(), input.end());
        crypto::Bytes().swap(input);
        m_text = textOf(utf8, what);
        crypto::wipe(utf8);
        m_isText = true;
        if (checkLossy) warnIfLossy(m_text, what);
    }
    ~MemoInput() { crypto::wipe(m_text); }
    MemoInput(const MemoInput&) = delete;
    MemoInput& operator=(const MemoInput&) = delete;

    /// Types it into the memo, or hands the bytes over.
    void enter(Window& w) {
        if (m_isText) {
            w.type(Control::Message, m_text);
            Text().swap(m_text);  // the storage goes now (wiped by its allocator)
        } else {
            w.act([&] { w.fe().setMemoBytes(std::move(m_bytes), crypto::kAnsiCodePage); });
        }
    }

private:
    crypto::Bytes m_bytes;
    Text m_text;
    bool m_isText = false;
};

constexpr const char* kNeedsChoice = "the input is no age armor: decrypt needs --choice 1..7";

// Age armor, told by its first line.
bool isArmor(const crypto::Bytes& input) {
    return age::looksArmored(std::string_view(reinterpret_cast<const char*>(input.data()),
                                              std::min<std::size_t>(input.size(), 256)));
}

// The key, loaded from a profile or made from the key inputs.
void setUpKeys(Window& w, const Options& o, const SecretTexts& s) {
    if (o.buddy)
        loadBuddy(w, *o.buddy, s);
    else
        initializeKeys(w, o, s);
}

// The key text of the Key field as the armor's passphrase (UTF-8).
SecureString agePassphrase(const Window& w) {
    return utf8Of(w.text(Control::O));
}

// The armor goes out as it is made, a line at a time.
void encryptAge(Window& w, const Options& o, const SecretTexts& s, crypto::Bytes& input) {
    setUpKeys(w, o, s);
    const SecureString passphrase = agePassphrase(w);
    age::Encryptor encryptor(std::string_view(passphrase.data(), passphrase.size()),
                             [](const std::uint8_t* d, std::size_t n) {
                                 writeOut(reinterpret_cast<const char*>(d), n);
                             });
    encryptor.update(input.data(), input.size());
    crypto::wipe(input);
    encryptor.finish();
}

// In the input's own storage, and out only once the final chunk has checked
// out: a failure prints nothing of the message.
void decryptAge(Window& w, const Options& o, const SecretTexts& s, crypto::Bytes& input) {
    setUpKeys(w, o, s);
    const SecureString passphrase = agePassphrase(w);
    try {
        age::decryptInPlace(input, std::string_view(passphrase.data(), passphrase.size()));
    } catch (const age::AgeError& e) {
        throw Failure(e.what());
    }
    writeOut(reinterpret_cast<const char*>(input.data()), input.size());
    crypto::wipe(input);
}

void runCrypt(Window& w, const Options& o, const SecretTexts& s, crypto::Bytes& input) {
    const bool encrypt = o.command == Command::Encrypt;
    if (encrypt && o.age) return encryptAge(w, o, s, input);
    if (!encrypt && isArmor(input)) return decryptAge(w, o, s, input);
    if (o.choice == 0) throw Failure(kNeedsChoice);
    if (encrypt && !o.raw) toMemoLineBreaks(input);
    if (encrypt && input.size() > kMaxMessage)
        throw Failure(
            "the message holds more than 64 MiB with its line breaks as CR LF, the "
            "most that encrypt takes");
    MemoInput memo(input, encrypt ? "the message" : "the cipher text", encrypt);

    setUpKeys(w, o, s);

    w.click(kChoices[static_cast<std::size_t>(o.choice - 1)]);
    memo.enter(w);
    w.click(encrypt ? Control::Cipher : Control::Plain);

    writeMemo(w.fe(), !encrypt && !o.raw);
    if (encrypt) writeOut(std::string("\n"));
}

void runBuddyList(Window& w) {
    w.form().noticeProfilesFolder();
    std::string out;
    const std::u16string_view suffix = contacts::kProfileSuffix;
    for (const Text& item : w.fe().state().buddyItems) {
        std::u16string_view name = item;
        if (name.size() > suffix.size() && name.substr(name.size() - suffix.size()) == suffix)
            name.remove_suffix(suffix.size());
        out += crypto::utf16ToUtf8(Text(name)) + "\n";
    }
    writeOut(out);
}

void runBuddyAdd(Window& w, const Options& o, const SecretTexts& s) {
    initializeKeys(w, o, s);
    w.type(Control::BuddyNameEdit, crypto::utf8ToUtf16(o.name));
    w.type(Control::BddyLstPw, s[Secret::BuddyListPassword]);
    w.type(Control::Pin, s[Secret::Pin]);
    w.click(Control::AddBuddyBtn);
    w.expectDone("\"Add/Update Buddy\"");
}

void runBuddyShow(Window& w, const Options& o, const SecretTexts& s) {
    loadBuddy(w, o.name, s);
    const SecureString& code = w.unit().KeyStyleCode;
    const std::string_view codeText(code.data(), code.size());
    const char* style = styleName(code);
    const SecureString password = utf8Of(w.text(Control::I));
    const SecureString passphrase = utf8Of(w.text(Control::K));
    const SecureString pim = utf8Of(w.text(Control::Iter));
    SecureString out;
    if (o.json) {
        out =
            "{\n  \"name\": " + jsonString(o.name) + ",\n  \"password\": " + jsonString(password) +
            ",\n  \"passphrase\": " + jsonString(passphrase) + ",\n  \"pim\": " + jsonString(pim) +
            ",\n  \"style\": " + (style ? jsonString(style) : SecureString("null")) +
            ",\n  \"styleCode\": " + jsonString(codeText) + "\n}\n";
    } else {
        out =
            "password: " + password + "\npassphrase: " + passphrase + "\npim: " + pim +
            "\nstyle: " + (style ? SecureString(style) : "code '" + SecureString(codeText) + "'") +
            "\n";
    }
    writeOut(out);
    crypto::wipe(out);
}

void runBuddyWipe(Window& w, const Options& o) {
    w.type(Control::BuddyNameEdit, crypto::utf8ToUtf16(o.name));
    w.click(Control::DeleteBuddyBtn);
    w.expectDone("\"Wipe Buddy\"");
}

}  // namespace

int run(const Options& o) {
    const Command c = o.command;
    const bool crypt = c == Command::Encrypt || c == Command::Decrypt;

    // Everything that can be checked without a secret is checked before the
    // first prompt.
    checkFolder(o.dir);
    std::optional<SecretsFile> secretsFile;
    if (o.secretsFile) secretsFile.emplace(*o.secretsFile);
    // Decrypt takes back whatever encrypt makes, and a cipher text wrapped by
    // a mail program: ASCII white space is left out (valid cipher text holds
    // none).
    const RestOfInput rules =
        c == Command::Decrypt
            ? RestOfInput{maxCipherText(), true,
                          "holds a cipher text of more than " + std::to_string(maxCipherText()) +
                              " characters (white space left out); encrypt makes none that long",
                          true}
            : RestOfInput{kMaxMessage, false, "holds more than 64 MiB, the most that encrypt takes",
                          false};
    crypto::Bytes message;
    if (crypt && o.messageFile) readFile(*o.messageFile, message, rules);
    if (c == Command::Decrypt && o.messageFile && o.choice == 0 && !isArmor(message))
        throw Failure(kNeedsChoice);

    ProgressLine progress(!o.quiet && isTerminal(STDERR_FILENO));
    crypto::ScopedObserver observing(&progress);
    struct Installed {
        explicit Installed(ProgressLine& p) { g_progress = &p; }
        ~Installed() { g_progress = nullptr; }
    } installed(progress);
    Window w(o.dir, progress);
    const std::string* buddy = o.buddy                                                ? &*o.buddy
                               : (c == Command::BuddyShow || c == Command::BuddyWipe) ? &o.name
                                                                                      : nullptr;
    if (buddy && !w.hasBuddy(*buddy))
        throw Failure("no buddy '" + *buddy + "' in the contact list of '" + o.dir + "/profiles'");

    InputStream standardInput(STDIN_FILENO, "standard input");
    const std::vector<Secret> kinds = secretsOf(o);
    const bool prompt = !secretsFile && isTerminal(STDIN_FILENO);
    std::vector<SecureString> lines =
        readSecrets(kinds, secretsFile ? secretsFile->stream() : standardInput, prompt);
    const SecretTexts secrets(kinds, lines);
    checkSecrets(kinds, secrets);
    if (crypt && !o.messageFile) {
        if (isTerminal(STDIN_FILENO))
            writeAll(STDERR_FILENO, c == Command::Encrypt
                                        ? "Message (end it with Ctrl-D at the start of a line):\n"
                                        : "Cipher text (end it with Ctrl-D):\n");
        standardInput.readRest(message, rules);
    }

    switch (c) {
        case Command::Keygen:
            runKeygen(w, o, secrets);
            break;
        case Command::Encrypt:
        case Command::Decrypt:
            runCrypt(w, o, secrets, message);
            break;
        case Command::BuddyList:
            runBuddyList(w);
            break;
        case Command::BuddyAdd:
            runBuddyAdd(w, o, secrets);
            break;
        case Command::BuddyShow:
            runBuddyShow(w, o, secrets);
            break;
        case Command::BuddyWipe:
            runBuddyWipe(w, o);
            break;
        case Command::None:
            break;
    }
    return kExitOk;
}

}  // namespace tessarn::cli
