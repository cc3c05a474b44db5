<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>Messages</name>
    <message>
        <source>List index out of bounds (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The text in the message field could not be decrypted. Check that the cipher text was pasted completely, without blanks or line breaks inside it, and that the same encryption choice and the same key inputs (or the same buddy) are selected as by the sender.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is nothing to decrypt: paste the received cipher text into the message field first.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Initialize Keys or load a contact first: the age format takes the key in the Key field as its passphrase.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Yes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The message holds 1 character that Windows-1252 lacks: %1. It would arrive as &quot;?&quot;.

Encrypt anyway?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The message holds %1 characters that Windows-1252 lacks; they would arrive as &quot;?&quot;. The first is %2.

Encrypt anyway?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 character</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 characters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The message holds a U+0000 (a null character, marked in the message field) after its first %1. The text that is encrypted ends there: the %2 after it would be lost.

Encrypt anyway?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Encrypt anyway</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Operation</name>
    <message>
        <source>Initialize Keys</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Encrypting the message (age format)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Decrypting the message (age format)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Encrypting the message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Decrypting the message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Adding buddy &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wiping &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Loading buddy &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Status</name>
    <message>
        <source>Sensitive data has been shadowed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Starting Calculations. Please wait until finished</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hashing Completed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You selected Paranoid special characters. Good choice!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You selected special characters for LUKS compatibility.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You selected special characters for VeryCrypt.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You selected special characters for ezmode. Lazy dog!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Textencryption finished (age format).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Deciphering finished (age format).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Encrypt makes age armor (authenticated).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Encrypt uses the selected choice.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You selected AES encryption!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You selected Twofish encryption!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You selected Blowfish encryption!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You selected CAST encryption!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You selected AES-&gt;Twofish-&gt;CAST cascade!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You selected CAST-&gt;AES-&gt;Blowfish encryption!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You selected AES-&gt;Blowfish-&gt;Twofish encryption!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Starting Textencryption. please wait...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Textencryption finished.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Starting Textdeciphering. Please wait</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Deciphering finished.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your buddylist has been updated!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Buddy crypto settings loaded - ready for chatting!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Securely Wiping Profile...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Task completed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tipp: the bigger the Pin, the more secure the encryption!</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Window</name>
    <message>
        <source>SpecialCharactersField%1 - This Field is not beeing saved for security reasons! You can change it during runtime!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Key Setup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>THIS IS THE TOP SECRET KEY GENERATED FROM YOUR INPUTS: PASSWORD + PASSPHRASE + 6 SPECIAL CHARACTERS + ITERATION COUNT - DON&apos;T SAVE IT! ALWAYS GENERATE IT FRESHLY!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>THE PIM VALUE SPECIFIES HOW MANY TIMES THE VALUES ARE ITERATED TO GENERATE YOUR KEY. THE HIGHER THE NUMBER, THE HARDER IT IS TO BRUTEFORCE. Windows: ~250.000 / Wine+Linux:~2500</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PIM</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Initialize Keys</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Paranoia</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use maximum size Key for maximum security</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LUKS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Generate a key with special characters and size best for LUKS encryption</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>EasyMode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Generate a key that can be quickly typed and is still secure</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Status</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hide Characters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NOTICE: For security reasons this function can only be activated once per runtime!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>VeraCrypt</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Generate a key with special characters and size for VeraCrypt</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Message Crypter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TYPE IN YOUR SECRET MESSAGE HERE. IF YOU WANT TO ENCRYPT YOUR TEXT, WRITE IT DOWN AND CLICK ENCRYPT. IF YOU RECEIVED A SECRET MESSAGE, COPY AND PASTE IT WITHOUT SPACES , CHOOSE YOUR BUDDY AND CLICK DECRYPT.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Encryption Options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AES</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>USE AES ENCRYPTION ALGORITHM (EXCELLENT)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TwoFish</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>USE TWOFISH ALGORITHM (VERY GOOD)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Blowfish</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>USE BLOWFISH ALGORITHM (VERY FAST&amp;SECURE)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CAST</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>USE CAST ALGORITHM (VERY GOOD)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AES-&gt;TwoFish-&gt;CAST</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>USE CASCADE OF 3 ALGORITHMS AES -&gt; TWOFISH -&gt; CAST (VERY POWERFUL)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CAST-&gt;AES-&gt;Blowfish</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>USE CASCADE OF 3 ALGORITHMS CAST -&gt; AES -&gt; BLOWFISH (VERY POWERFUL)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AES-&gt;Blowfish-&gt;Twofish</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>USE CASCADE OF 3 ALGORITHMS AES -&gt; BLOWFISH -&gt; TWOFISH (EXTREMELY SECURE)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>age format (authenticated)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ENCRYPT INTO AGE ARMOR: AUTHENTICATED AND NEW EVERY TIME, READABLE BY ANY AGE CLIENT WITH THE KEY AS PASSPHRASE. DECRYPT RECOGNISES AGE ARMOR WHATEVER IS CHECKED.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Encrypt</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ENCRYPT THE MESSAGE IN THE TEXT WINDOW</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Decrypt</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>COPY AND PASTE YOUR RECEIVED CRYPTO MESSAGE WITHOUT SPACES, CHOOSE YOUR BUDDY FROM THE LIST AND CLICK DECRYPT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>My Contacts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add/Update Buddy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wipe Buddy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter your password here to encrypt/decrypt your contact details for this buddy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>YOU MUST ENTER AN ADDITIONAL PIN VALUED 1-9999. RECOMMENDED A VALUE BETWEEN 1111-8888.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
