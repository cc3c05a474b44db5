<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>Messages</name>
    <message>
        <source>List index out of bounds (%1)</source>
        <translation>Listenindex außerhalb des gültigen Bereichs (%1)</translation>
    </message>
    <message>
        <source>The text in the message field could not be decrypted. Check that the cipher text was pasted completely, without blanks or line breaks inside it, and that the same encryption choice and the same key inputs (or the same buddy) are selected as by the sender.</source>
        <translation>Der Text im Nachrichtenfeld konnte nicht entschlüsselt werden. Prüfen Sie, ob der Geheimtext vollständig eingefügt wurde, ohne Leerzeichen oder Zeilenumbrüche darin, und ob dasselbe Verschlüsselungsverfahren und dieselben Schlüsseleingaben (oder derselbe Kontakt) gewählt sind wie beim Absender.</translation>
    </message>
    <message>
        <source>There is nothing to decrypt: paste the received cipher text into the message field first.</source>
        <translation>Es gibt nichts zu entschlüsseln: Fügen Sie zuerst den empfangenen Geheimtext in das Nachrichtenfeld ein.</translation>
    </message>
    <message>
        <source>Initialize Keys or load a contact first: the age format takes the key in the Key field as its passphrase.</source>
        <translation>Erzeugen Sie zuerst die Schlüssel oder laden Sie einen Kontakt: Das age-Format verwendet den Schlüssel im Schlüsselfeld als Passphrase.</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Ja</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Nein</translation>
    </message>
    <message>
        <source>The message holds 1 character that Windows-1252 lacks: %1. It would arrive as &quot;?&quot;.

Encrypt anyway?</source>
        <translation>Die Nachricht enthält 1 Zeichen, das in Windows-1252 fehlt: %1. Es käme als &quot;?&quot; an.

Trotzdem verschlüsseln?</translation>
    </message>
    <message>
        <source>The message holds %1 characters that Windows-1252 lacks; they would arrive as &quot;?&quot;. The first is %2.

Encrypt anyway?</source>
        <translation>Die Nachricht enthält %1 Zeichen, die in Windows-1252 fehlen; sie kämen als &quot;?&quot; an. Das erste ist %2.

Trotzdem verschlüsseln?</translation>
    </message>
    <message>
        <source>1 character</source>
        <translation>1 Zeichen</translation>
    </message>
    <message>
        <source>%1 characters</source>
        <translation>%1 Zeichen</translation>
    </message>
    <message>
        <source>The message holds a U+0000 (a null character, marked in the message field) after its first %1. The text that is encrypted ends there: the %2 after it would be lost.

Encrypt anyway?</source>
        <translation>Die Nachricht enthält nach ihren ersten %1 ein U+0000 (ein Nullzeichen, im Nachrichtenfeld markiert). Der verschlüsselte Text endet dort: Die %2 danach gingen verloren.

Trotzdem verschlüsseln?</translation>
    </message>
    <message>
        <source>Encrypt anyway</source>
        <translation>Trotzdem verschlüsseln</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>Operation</name>
    <message>
        <source>Initialize Keys</source>
        <translation>Schlüssel erzeugen</translation>
    </message>
    <message>
        <source>Encrypting the message (age format)</source>
        <translation>Nachricht wird verschlüsselt (age-Format)</translation>
    </message>
    <message>
        <source>Decrypting the message (age format)</source>
        <translation>Nachricht wird entschlüsselt (age-Format)</translation>
    </message>
    <message>
        <source>Encrypting the message</source>
        <translation>Nachricht wird verschlüsselt</translation>
    </message>
    <message>
        <source>Decrypting the message</source>
        <translation>Nachricht wird entschlüsselt</translation>
    </message>
    <message>
        <source>Adding buddy &apos;%1&apos;</source>
        <translation>Kontakt &apos;%1&apos; wird hinzugefügt</translation>
    </message>
    <message>
        <source>Wiping &apos;%1&apos;</source>
        <translation>&apos;%1&apos; wird sicher gelöscht</translation>
    </message>
    <message>
        <source>Loading buddy &apos;%1&apos;</source>
        <translation>Kontakt &apos;%1&apos; wird geladen</translation>
    </message>
</context>
<context>
    <name>Status</name>
    <message>
        <source>Sensitive data has been shadowed</source>
        <translation>Vertrauliche Daten wurden verborgen</translation>
    </message>
    <message>
        <source>Starting Calculations. Please wait until finished</source>
        <translation>Berechnung startet. Bitte warten Sie, bis sie beendet ist</translation>
    </message>
    <message>
        <source>Hashing Completed</source>
        <translation>Hashing abgeschlossen</translation>
    </message>
    <message>
        <source>You selected Paranoid special characters. Good choice!</source>
        <translation>Sie haben die Paranoia-Sonderzeichen gewählt. Gute Wahl!</translation>
    </message>
    <message>
        <source>You selected special characters for LUKS compatibility.</source>
        <translation>Sie haben Sonderzeichen für die LUKS-Kompatibilität gewählt.</translation>
    </message>
    <message>
        <source>You selected special characters for VeryCrypt.</source>
        <translation>Sie haben Sonderzeichen für VeraCrypt gewählt.</translation>
    </message>
    <message>
        <source>You selected special characters for ezmode. Lazy dog!</source>
        <translation>Sie haben Sonderzeichen für EasyMode gewählt. Faulpelz!</translation>
    </message>
    <message>
        <source>Textencryption finished (age format).</source>
        <translation>Textverschlüsselung beendet (age-Format).</translation>
    </message>
    <message>
        <source>Deciphering finished (age format).</source>
        <translation>Entschlüsselung beendet (age-Format).</translation>
    </message>
    <message>
        <source>Encrypt makes age armor (authenticated).</source>
        <translation>Verschlüsseln erzeugt age-ASCII-Armor (authentifiziert).</translation>
    </message>
    <message>
        <source>Encrypt uses the selected choice.</source>
        <translation>Verschlüsseln verwendet das gewählte Verfahren.</translation>
    </message>
    <message>
        <source>You selected AES encryption!</source>
        <translation>Sie haben die AES-Verschlüsselung gewählt!</translation>
    </message>
    <message>
        <source>You selected Twofish encryption!</source>
        <translation>Sie haben die Twofish-Verschlüsselung gewählt!</translation>
    </message>
    <message>
        <source>You selected Blowfish encryption!</source>
        <translation>Sie haben die Blowfish-Verschlüsselung gewählt!</translation>
    </message>
    <message>
        <source>You selected CAST encryption!</source>
        <translation>Sie haben die CAST-Verschlüsselung gewählt!</translation>
    </message>
    <message>
        <source>You selected AES-&gt;Twofish-&gt;CAST cascade!</source>
        <translation>Sie haben die Kaskade AES-&gt;Twofish-&gt;CAST gewählt!</translation>
    </message>
    <message>
        <source>You selected CAST-&gt;AES-&gt;Blowfish encryption!</source>
        <translation>Sie haben die Verschlüsselung CAST-&gt;AES-&gt;Blowfish gewählt!</translation>
    </message>
    <message>
        <source>You selected AES-&gt;Blowfish-&gt;Twofish encryption!</source>
        <translation>Sie haben die Verschlüsselung AES-&gt;Blowfish-&gt;Twofish gewählt!</translation>
    </message>
    <message>
        <source>Starting Textencryption. please wait...</source>
        <translation>Textverschlüsselung startet. Bitte warten ...</translation>
    </message>
    <message>
        <source>Textencryption finished.</source>
        <translation>Textverschlüsselung beendet.</translation>
    </message>
    <message>
        <source>Starting Textdeciphering. Please wait</source>
        <translation>Textentschlüsselung startet. Bitte warten</translation>
    </message>
    <message>
        <source>Deciphering finished.</source>
        <translation>Entschlüsselung beendet.</translation>
    </message>
    <message>
        <source>Your buddylist has been updated!</source>
        <translation>Ihre Kontaktliste wurde aktualisiert!</translation>
    </message>
    <message>
        <source>Buddy crypto settings loaded - ready for chatting!</source>
        <translation>Krypto-Einstellungen des Kontakts geladen – bereit zum Chatten!</translation>
    </message>
    <message>
        <source>Securely Wiping Profile...</source>
        <translation>Profil wird sicher gelöscht ...</translation>
    </message>
    <message>
        <source>Task completed</source>
        <translation>Aufgabe erledigt</translation>
    </message>
    <message>
        <source>Tipp: the bigger the Pin, the more secure the encryption!</source>
        <translation>Tipp: Je größer die PIN, desto sicherer die Verschlüsselung!</translation>
    </message>
</context>
<context>
    <name>Window</name>
    <message>
        <source>SpecialCharactersField%1 - This Field is not beeing saved for security reasons! You can change it during runtime!</source>
        <translation>Sonderzeichenfeld %1 – Dieses Feld wird aus Sicherheitsgründen nicht gespeichert! Sie können es während der Laufzeit ändern!</translation>
    </message>
    <message>
        <source>Key Setup</source>
        <translation>Schlüsseleinrichtung</translation>
    </message>
    <message>
        <source>THIS IS THE TOP SECRET KEY GENERATED FROM YOUR INPUTS: PASSWORD + PASSPHRASE + 6 SPECIAL CHARACTERS + ITERATION COUNT - DON&apos;T SAVE IT! ALWAYS GENERATE IT FRESHLY!</source>
        <translation>DIES IST DER STRENG GEHEIME SCHLÜSSEL AUS IHREN EINGABEN: PASSWORT + PASSPHRASE + 6 SONDERZEICHEN + ITERATIONSZAHL – SPEICHERN SIE IHN NICHT! ERZEUGEN SIE IHN IMMER NEU!</translation>
    </message>
    <message>
        <source>THE PIM VALUE SPECIFIES HOW MANY TIMES THE VALUES ARE ITERATED TO GENERATE YOUR KEY. THE HIGHER THE NUMBER, THE HARDER IT IS TO BRUTEFORCE. Windows: ~250.000 / Wine+Linux:~2500</source>
        <translation>DER PIM-WERT GIBT AN, WIE OFT DIE WERTE ITERIERT WERDEN, UM IHREN SCHLÜSSEL ZU ERZEUGEN. JE HÖHER DIE ZAHL, DESTO SCHWERER IST EIN BRUTE-FORCE-ANGRIFF. Windows: ~250.000 / Wine+Linux:~2500</translation>
    </message>
    <message>
        <source>PIM</source>
        <translation>PIM</translation>
    </message>
    <message>
        <source>Initialize Keys</source>
        <translation>Schlüssel erzeugen</translation>
    </message>
    <message>
        <source>Paranoia</source>
        <translation>Paranoia</translation>
    </message>
    <message>
        <source>Use maximum size Key for maximum security</source>
        <translation>Schlüssel maximaler Länge für maximale Sicherheit verwenden</translation>
    </message>
    <message>
        <source>LUKS</source>
        <translation>LUKS</translation>
    </message>
    <message>
        <source>Generate a key with special characters and size best for LUKS encryption</source>
        <translation>Einen Schlüssel mit Sonderzeichen und der für die LUKS-Verschlüsselung besten Länge erzeugen</translation>
    </message>
    <message>
        <source>EasyMode</source>
        <translation>EasyMode</translation>
    </message>
    <message>
        <source>Generate a key that can be quickly typed and is still secure</source>
        <translation>Einen Schlüssel erzeugen, der sich schnell tippen lässt und trotzdem sicher ist</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Hide Characters</source>
        <translation>Zeichen verbergen</translation>
    </message>
    <message>
        <source>NOTICE: For security reasons this function can only be activated once per runtime!</source>
        <translation>HINWEIS: Aus Sicherheitsgründen lässt sich diese Funktion nur einmal pro Programmlauf einschalten!</translation>
    </message>
    <message>
        <source>VeraCrypt</source>
        <translation>VeraCrypt</translation>
    </message>
    <message>
        <source>Generate a key with special characters and size for VeraCrypt</source>
        <translation>Einen Schlüssel mit Sonderzeichen und der passenden Länge für VeraCrypt erzeugen</translation>
    </message>
    <message>
        <source>Message Crypter</source>
        <translation>Nachrichtenverschlüsselung</translation>
    </message>
    <message>
        <source>TYPE IN YOUR SECRET MESSAGE HERE. IF YOU WANT TO ENCRYPT YOUR TEXT, WRITE IT DOWN AND CLICK ENCRYPT. IF YOU RECEIVED A SECRET MESSAGE, COPY AND PASTE IT WITHOUT SPACES , CHOOSE YOUR BUDDY AND CLICK DECRYPT.</source>
        <translation>GEBEN SIE HIER IHRE GEHEIME NACHRICHT EIN. UM IHREN TEXT ZU VERSCHLÜSSELN, SCHREIBEN SIE IHN HIER UND KLICKEN SIE AUF VERSCHLÜSSELN. HABEN SIE EINE GEHEIME NACHRICHT ERHALTEN, KOPIEREN SIE SIE OHNE LEERZEICHEN HIERHER, WÄHLEN SIE IHREN KONTAKT UND KLICKEN SIE AUF ENTSCHLÜSSELN.</translation>
    </message>
    <message>
        <source>Encryption Options</source>
        <translation>Verschlüsselungsoptionen</translation>
    </message>
    <message>
        <source>AES</source>
        <translation>AES</translation>
    </message>
    <message>
        <source>USE AES ENCRYPTION ALGORITHM (EXCELLENT)</source>
        <translation>AES-VERSCHLÜSSELUNGSALGORITHMUS VERWENDEN (AUSGEZEICHNET)</translation>
    </message>
    <message>
        <source>TwoFish</source>
        <translation>TwoFish</translation>
    </message>
    <message>
        <source>USE TWOFISH ALGORITHM (VERY GOOD)</source>
        <translation>TWOFISH-ALGORITHMUS VERWENDEN (SEHR GUT)</translation>
    </message>
    <message>
        <source>Blowfish</source>
        <translation>Blowfish</translation>
    </message>
    <message>
        <source>USE BLOWFISH ALGORITHM (VERY FAST&amp;SECURE)</source>
        <translation>BLOWFISH-ALGORITHMUS VERWENDEN (SEHR SCHNELL &amp; SICHER)</translation>
    </message>
    <message>
        <source>CAST</source>
        <translation>CAST</translation>
    </message>
    <message>
        <source>USE CAST ALGORITHM (VERY GOOD)</source>
        <translation>CAST-ALGORITHMUS VERWENDEN (SEHR GUT)</translation>
    </message>
    <message>
        <source>AES-&gt;TwoFish-&gt;CAST</source>
        <translation>AES-&gt;TwoFish-&gt;CAST</translation>
    </message>
    <message>
        <source>USE CASCADE OF 3 ALGORITHMS AES -&gt; TWOFISH -&gt; CAST (VERY POWERFUL)</source>
        <translation>KASKADE AUS 3 ALGORITHMEN VERWENDEN: AES -&gt; TWOFISH -&gt; CAST (SEHR STARK)</translation>
    </message>
    <message>
        <source>CAST-&gt;AES-&gt;Blowfish</source>
        <translation>CAST-&gt;AES-&gt;Blowfish</translation>
    </message>
    <message>
        <source>USE CASCADE OF 3 ALGORITHMS CAST -&gt; AES -&gt; BLOWFISH (VERY POWERFUL)</source>
        <translation>KASKADE AUS 3 ALGORITHMEN VERWENDEN: CAST -&gt; AES -&gt; BLOWFISH (SEHR STARK)</translation>
    </message>
    <message>
        <source>AES-&gt;Blowfish-&gt;Twofish</source>
        <translation>AES-&gt;Blowfish-&gt;Twofish</translation>
    </message>
    <message>
        <source>USE CASCADE OF 3 ALGORITHMS AES -&gt; BLOWFISH -&gt; TWOFISH (EXTREMELY SECURE)</source>
        <translation>KASKADE AUS 3 ALGORITHMEN VERWENDEN: AES -&gt; BLOWFISH -&gt; TWOFISH (ÄUSSERST SICHER)</translation>
    </message>
    <message>
        <source>age format (authenticated)</source>
        <translation>age-Format (authentifiziert)</translation>
    </message>
    <message>
        <source>ENCRYPT INTO AGE ARMOR: AUTHENTICATED AND NEW EVERY TIME, READABLE BY ANY AGE CLIENT WITH THE KEY AS PASSPHRASE. DECRYPT RECOGNISES AGE ARMOR WHATEVER IS CHECKED.</source>
        <translation>IN AGE-ASCII-ARMOR VERSCHLÜSSELN: AUTHENTIFIZIERT UND JEDES MAL NEU, LESBAR FÜR JEDES AGE-PROGRAMM MIT DEM SCHLÜSSEL ALS PASSPHRASE. ENTSCHLÜSSELN ERKENNT AGE-ASCII-ARMOR UNABHÄNGIG VON DER AUSWAHL.</translation>
    </message>
    <message>
        <source>Encrypt</source>
        <translation>Verschlüsseln</translation>
    </message>
    <message>
        <source>ENCRYPT THE MESSAGE IN THE TEXT WINDOW</source>
        <translation>DIE NACHRICHT IM TEXTFENSTER VERSCHLÜSSELN</translation>
    </message>
    <message>
        <source>Decrypt</source>
        <translation>Entschlüsseln</translation>
    </message>
    <message>
        <source>COPY AND PASTE YOUR RECEIVED CRYPTO MESSAGE WITHOUT SPACES, CHOOSE YOUR BUDDY FROM THE LIST AND CLICK DECRYPT</source>
        <translation>KOPIEREN SIE IHRE EMPFANGENE VERSCHLÜSSELTE NACHRICHT OHNE LEERZEICHEN HIERHER, WÄHLEN SIE IHREN KONTAKT AUS DER LISTE UND KLICKEN SIE AUF ENTSCHLÜSSELN</translation>
    </message>
    <message>
        <source>My Contacts</source>
        <translation>Meine Kontakte</translation>
    </message>
    <message>
        <source>Add/Update Buddy</source>
        <translation>Kontakt hinzufügen/aktualisieren</translation>
    </message>
    <message>
        <source>Wipe Buddy</source>
        <translation>Kontakt sicher löschen</translation>
    </message>
    <message>
        <source>Enter your password here to encrypt/decrypt your contact details for this buddy</source>
        <translation>Geben Sie hier Ihr Passwort ein, um die Kontaktdaten dieses Kontakts zu verschlüsseln/entschlüsseln</translation>
    </message>
    <message>
        <source>YOU MUST ENTER AN ADDITIONAL PIN VALUED 1-9999. RECOMMENDED A VALUE BETWEEN 1111-8888.</source>
        <translation>SIE MÜSSEN ZUSÄTZLICH EINE PIN VON 1-9999 EINGEBEN. EMPFOHLEN IST EIN WERT ZWISCHEN 1111-8888.</translation>
    </message>
</context>
</TS>
