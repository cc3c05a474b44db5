// The four cipher components: one implementation, differing only in the block
// cipher and its sizes. CBC with the five paddings, hex in and out, key and IV
// derived from a key password.
#pragma once

#include "crypto/cipher_codes.h"
#include "crypto/cipher_modes.h"
#include "crypto/component.h"

#include <memory>

namespace tessarn::crypto {

class BlockModeEngine;

class TipcCipher : public TipcComponent {
public:
    ~TipcCipher() override;

    int CipherMode() const noexcept { return m_cipherMode; }
    void setCipherMode(int mode) { m_cipherMode = mode; }
    int PaddingMode() const noexcept { return m_paddingMode; }
    void setPaddingMode(int mode) { m_paddingMode = mode; }
    bool UseHex() const noexcept { return m_useHex; }
    void setUseHex(bool on) { m_useHex = on; }
    Text InputMessage() const { return toText(m_input); }
    void setInputMessage(const Text& text);
    Text OutputMessage() const { return toText(m_output); }
    Text KeyPassword() const { return toText(m_keyPassword); }
    void setKeyPassword(const Text& text);
    const Bytes& Key() const noexcept { return m_key; }
    void setKey(Bytes key);
    const Bytes& IV() const noexcept { return m_iv; }
    void setIV(Bytes iv);

    // Byte forms of the data properties.
    const Bytes& inputMessageBytes() const noexcept { return m_input; }
    void setInputMessageBytes(Bytes bytes);
    const Bytes& outputMessageBytes() const noexcept { return m_output; }
    /// Moves the output out, leaving OutputMessage empty: a caller that keeps
    /// the result needs no second copy of a large cipher text.
    Bytes takeOutputMessageBytes() noexcept;
    /// The same for the input: InputMessage is empty afterwards.
    Bytes takeInputMessageBytes() noexcept;

    void Encrypt();
    void Decrypt();
    void Reset();

    /// One part of a longer input; the part given with isFinal true ends the
    /// operation. The parts together give what Encrypt or Decrypt gives for
    /// their concatenation. Output follows UseHex like OutputMessage; with
    /// UseHex, DecryptBlock keeps an odd last hex character for the next part.
    Text EncryptBlock(const Text& part, bool isFinal);
    Text DecryptBlock(const Text& part, bool isFinal);
    Bytes encryptBlockBytes(const Bytes& part, bool isFinal);
    Bytes decryptBlockBytes(const Bytes& part, bool isFinal);

    std::size_t blockBytes() const noexcept;

    /// The generator of ISO 10126 filler and of drawn IVs. By default the
    /// class's own, shared by every instance of the class that is given no
    /// other; an owner of several instances (the window's component set)
    /// gives each its own, so that its cipher texts depend on nothing else
    /// in the process. The generator must outlive its use here.
    void useFiller(FillerGenerator& filler) noexcept;

protected:
    struct Spec;  // block cipher, sizes, filler generator of the class
    TipcCipher(std::string className, bool& zeroMemoryFlag, const Spec& spec);

private:
    class Impl;
    using Direction = CipherDirection;
    void run(Direction direction);
    Bytes runPart(Direction direction, const Bytes& part, bool isFinal);
    template <class Step>
    void guarded(Step step);
    void start(Direction direction);
    void pass(const std::uint8_t* data, std::size_t size, bool isFinal, Bytes& out);
    void feed(const std::uint8_t* data, std::size_t size, Bytes& out);
    void finish(Bytes& out);
    void keyOperation(BlockModeEngine& engine, Bytes& out);
    void deriveKey();
    void drawIv();
    bool keyAccepted(std::size_t keyBytes) const;

    int m_cipherMode = cmCBC;
    int m_paddingMode = pmPKCS7;
    bool m_useHex = false;
    Bytes m_input, m_output, m_keyPassword, m_key, m_iv;
    std::unique_ptr<Impl> m_impl;  // settings and pending state of an operation
};

class TipcAES : public TipcCipher {
public:
    TipcAES();

private:
    static const Spec s_spec;
};

class TipcTwofish : public TipcCipher {
public:
    TipcTwofish();

private:
    static const Spec s_spec;
};

class TipcBlowfish : public TipcCipher {
public:
    TipcBlowfish();

private:
    static const Spec s_spec;
};

class TipcCAST : public TipcCipher {
public:
    TipcCAST();

private:
    static const Spec s_spec;
};

}  // namespace tessarn::crypto
