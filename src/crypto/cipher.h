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
struct CipherOperation;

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

    /// One operation held by the caller, beside the instance's own and beside
    /// other streams of the same instance: a pipeline may run one instance in
    /// several layers at once. Opening ends the instance's own operation and
    /// leaves InputMessage and OutputMessage empty, as Encrypt or Decrypt does
    /// once its output is taken and its input dropped. The key and IV are
    /// derived at once, from the key password and settings as they stand, so
    /// that settings made for a later stream do not reach this one. put and
    /// end give what Encrypt or Decrypt gives for the concatenation of the
    /// parts, appended to `out` (hex per UseHex), and draw the filler bytes
    /// at end as the final step of Encrypt does. A failure raises EIPCCore,
    /// is recorded as LastError and ends the stream. The instance must
    /// outlive its streams.
    class Stream {
    public:
        Stream(Stream&&) noexcept;
        Stream& operator=(Stream&&) noexcept;
        ~Stream();
        void put(const std::uint8_t* data, std::size_t size, Bytes& out);
        void end(Bytes& out);

    private:
        friend class TipcCipher;
        Stream(TipcCipher& owner, CipherDirection direction);
        TipcCipher* m_owner;
        std::unique_ptr<CipherOperation> m_op;
    };
    Stream openStream(CipherDirection direction);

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
    using Operation = CipherOperation;
    void run(Direction direction);
    Bytes runPart(Direction direction, const Bytes& part, bool isFinal);
    template <class Step>
    void guarded(std::unique_ptr<Operation>& op, Step step);
    void start(Direction direction);
    void pass(Operation& o, const std::uint8_t* data, std::size_t size, bool isFinal, Bytes& out);
    void feed(Operation& o, const std::uint8_t* data, std::size_t size, Bytes& out);
    void finish(Operation& o, Bytes& out);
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
