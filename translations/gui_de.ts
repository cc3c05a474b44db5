<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>Banner</name>
    <message>
        <source>Shopping online?</source>
        <translation>Online einkaufen?</translation>
    </message>
    <message>
        <source>Start your shopping here and support Tessarn at no extra cost.</source>
        <translation>Kaufen Sie hier ein und unterstützen Sie Tessarn ohne Mehrkosten.</translation>
    </message>
    <message>
        <source>Click to shop ›</source>
        <translation>Zum Shop ›</translation>
    </message>
</context>
<context>
    <name>Clipboard</name>
    <message>
        <source>Key copied. It is cleared from the clipboard after 30 seconds, or when the window closes, unless something else has been copied since.</source>
        <translation>Schlüssel kopiert. Er wird nach 30 Sekunden oder beim Schließen des Fensters aus der Zwischenablage gelöscht, sofern seitdem nichts anderes kopiert wurde.</translation>
    </message>
    <message>
        <source>Copy Key</source>
        <translation>Schlüssel kopieren</translation>
    </message>
</context>
<context>
    <name>Descriptions</name>
    <message>
        <source>Not saved; you may change it at any time.</source>
        <translation>Wird nicht gespeichert; jederzeit änderbar.</translation>
    </message>
    <message>
        <source>The secret key from your inputs. Never save it.</source>
        <translation>Der geheime Schlüssel aus Ihren Eingaben. Speichern Sie ihn nie.</translation>
    </message>
    <message>
        <source>Higher is slower, and harder to break.</source>
        <translation>Höher ist langsamer und schwerer zu brechen.</translation>
    </message>
    <message>
        <source>The longest key.</source>
        <translation>Der längste Schlüssel.</translation>
    </message>
    <message>
        <source>A key made for LUKS.</source>
        <translation>Ein Schlüssel für LUKS.</translation>
    </message>
    <message>
        <source>A key made for VeraCrypt.</source>
        <translation>Ein Schlüssel für VeraCrypt.</translation>
    </message>
    <message>
        <source>A short key, quick to type.</source>
        <translation>Ein kurzer Schlüssel, schnell getippt.</translation>
    </message>
    <message>
        <source>Works once per run; cannot be undone.</source>
        <translation>Wirkt einmal je Programmlauf; nicht umkehrbar.</translation>
    </message>
    <message>
        <source>Excellent.</source>
        <translation>Exzellent.</translation>
    </message>
    <message>
        <source>Very good.</source>
        <translation>Sehr gut.</translation>
    </message>
    <message>
        <source>Very fast and secure.</source>
        <translation>Sehr schnell und sicher.</translation>
    </message>
    <message>
        <source>Very powerful.</source>
        <translation>Sehr stark.</translation>
    </message>
    <message>
        <source>Extremely secure.</source>
        <translation>Äußerst sicher.</translation>
    </message>
    <message>
        <source>Authenticated; any age client can read it.</source>
        <translation>Authentifiziert; jedes age-Programm kann es lesen.</translation>
    </message>
    <message>
        <source>Encrypts the message.</source>
        <translation>Verschlüsselt die Nachricht.</translation>
    </message>
    <message>
        <source>Paste the text without blanks; choose the buddy.</source>
        <translation>Text ohne Leerzeichen einfügen; den Kontakt wählen.</translation>
    </message>
    <message>
        <source>Protects the contact details you save.</source>
        <translation>Schützt die Kontaktdaten, die Sie speichern.</translation>
    </message>
    <message>
        <source>A number from 1 to 9999.</source>
        <translation>Eine Zahl von 1 bis 9999.</translation>
    </message>
</context>
<context>
    <name>Layout</name>
    <message>
        <source>Password</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>Password length: %1</source>
        <translation>Passwortlänge: %1</translation>
    </message>
    <message>
        <source>Passphrase</source>
        <translation>Passphrase</translation>
    </message>
    <message>
        <source>Passphrase length: %1</source>
        <translation>Passphrasenlänge: %1</translation>
    </message>
    <message>
        <source>Special character %1</source>
        <translation>Sonderzeichen %1</translation>
    </message>
    <message>
        <source>Special characters</source>
        <translation>Sonderzeichen</translation>
    </message>
    <message>
        <source>Key style</source>
        <translation>Schlüsselart</translation>
    </message>
    <message>
        <source>Time Initialize Keys takes</source>
        <translation>Dauer von Schlüssel erzeugen</translation>
    </message>
    <message>
        <source>Initialize Keys takes %1 at this PIM</source>
        <translation>Schlüssel erzeugen dauert bei diesem PIM %1</translation>
    </message>
    <message>
        <source>How long Initialize Keys takes at this PIM on this computer (measured at start).</source>
        <translation>Wie lange Schlüssel erzeugen bei diesem PIM auf diesem Computer dauert (beim Start gemessen).</translation>
    </message>
    <message>
        <source>Key</source>
        <translation>Schlüssel</translation>
    </message>
    <message>
        <source>Key length</source>
        <translation>Schlüssellänge</translation>
    </message>
    <message>
        <source>Key length: %1</source>
        <translation>Schlüssellänge: %1</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Nachricht</translation>
    </message>
    <message>
        <source>Shopping online? Click to shop</source>
        <translation>Online einkaufen? Zum Shop klicken</translation>
    </message>
    <message>
        <source>Support Tessarn when you shop online: opens the shopping link.</source>
        <translation>Unterstützen Sie Tessarn beim Online-Einkauf: öffnet den Einkaufslink.</translation>
    </message>
    <message>
        <source>Contacts</source>
        <translation>Kontakte</translation>
    </message>
    <message>
        <source>Your contacts are kept in %1.</source>
        <translation>Ihre Kontakte liegen in %1.</translation>
    </message>
    <message>
        <source>Click selects a contact; double click or Enter loads it. Your contacts are kept in %1.</source>
        <translation>Ein Klick wählt einen Kontakt aus; Doppelklick oder die Eingabetaste lädt ihn. Ihre Kontakte liegen in %1.</translation>
    </message>
    <message>
        <source>Contact name</source>
        <translation>Kontaktname</translation>
    </message>
    <message>
        <source>Buddy-list password</source>
        <translation>Kontaktlisten-Passwort</translation>
    </message>
    <message>
        <source>PIN</source>
        <translation>PIN</translation>
    </message>
    <message>
        <source>Working</source>
        <translation>In Arbeit</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Fortschritt</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Working. The window is locked until the operation ends.</source>
        <translation>In Arbeit. Das Fenster ist gesperrt, bis der Vorgang endet.</translation>
    </message>
    <message>
        <source>Password and salt length: %1</source>
        <translation>Passwort- und Salt-Länge: %1</translation>
    </message>
    <message>
        <source>Passphrase and salt length: %1</source>
        <translation>Passphrase- und Salt-Länge: %1</translation>
    </message>
</context>
<context>
    <name>Main</name>
    <message>
        <source>option &apos;--dir&apos; needs a value</source>
        <translation>Option &apos;--dir&apos; braucht einen Wert</translation>
    </message>
    <message>
        <source>--dir takes a folder</source>
        <translation>--dir erwartet einen Ordner</translation>
    </message>
    <message>
        <source>option &apos;--dir&apos; given twice</source>
        <translation>Option &apos;--dir&apos; zweimal angegeben</translation>
    </message>
    <message>
        <source>Usage: tessarn [--dir DIR] [--version | --help]
The Tessarn window: derive keys, encrypt private text messages and keep
encrypted contact profiles. Qt&apos;s own options are accepted too.
  --dir DIR   the folder that holds &apos;profiles&apos; (default: the working folder
              when it holds &apos;profiles&apos;, else $XDG_DATA_HOME/tessarn, which
              is ~/.local/share/tessarn when XDG_DATA_HOME is unset)
</source>
        <translation>Aufruf: tessarn [--dir DIR] [--version | --help]
Das Tessarn-Fenster: Schlüssel ableiten, private Textnachrichten verschlüsseln
und verschlüsselte Kontaktprofile aufbewahren. Die Optionen von Qt gelten auch.
  --dir DIR   der Ordner, der &apos;profiles&apos; enthält (Standard: der Arbeitsordner,
              wenn er &apos;profiles&apos; enthält, sonst $XDG_DATA_HOME/tessarn, also
              ~/.local/share/tessarn, wenn XDG_DATA_HOME nicht gesetzt ist)
</translation>
    </message>
    <message>
        <source>not a folder</source>
        <translation>kein Ordner</translation>
    </message>
    <message>
        <source>tessarn: cannot use the folder &apos;%1&apos;: %2
</source>
        <translation>tessarn: Der Ordner &apos;%1&apos; ist nicht verwendbar: %2
</translation>
    </message>
    <message>
        <source>tessarn: %1; try &apos;tessarn --help&apos;
</source>
        <translation>tessarn: %1; siehe &apos;tessarn --help&apos;
</translation>
    </message>
    <message>
        <source>tessarn: no display found (set DISPLAY or run under a desktop)
</source>
        <translation>tessarn: keine Anzeige gefunden (setzen Sie DISPLAY oder starten Sie unter einer Arbeitsoberfläche)
</translation>
    </message>
</context>
<context>
    <name>Memo</name>
    <message>
        <source>Double click, or Ctrl+Shift+Delete, empties the message.</source>
        <translation>Doppelklick oder Strg+Umschalt+Entf leert die Nachricht.</translation>
    </message>
    <message>
        <source>Copy Message</source>
        <translation>Nachricht kopieren</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Rückgängig</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>Wieder&amp;herstellen</translation>
    </message>
    <message>
        <source>Cu&amp;t</source>
        <translation>&amp;Ausschneiden</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Kopieren</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>Einf&amp;ügen</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Alles auswählen</translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>The setting could not be saved for the next start: %1</source>
        <translation>Die Einstellung konnte nicht für den nächsten Start gespeichert werden: %1</translation>
    </message>
</context>
</TS>
