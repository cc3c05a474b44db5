<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>age</name>
    <message>
        <source>The key does not open this message.</source>
        <translation>Der Schlüssel öffnet diese Nachricht nicht.</translation>
    </message>
    <message>
        <source>The message is sealed for other recipients, not for a key alone.</source>
        <translation>Die Nachricht ist für andere Empfänger verschlüsselt, nicht für einen Schlüssel allein.</translation>
    </message>
    <message>
        <source>The message asks for a key stretching too costly to try (scrypt work factor above 2^22).</source>
        <translation>Die Nachricht verlangt eine Schlüsselstreckung, die zu aufwendig ist, um sie zu versuchen (scrypt-Arbeitsfaktor über 2^22).</translation>
    </message>
    <message>
        <source>The message is in a version of the age format that Tessarn does not read.</source>
        <translation>Die Nachricht liegt in einer Version des age-Formats vor, die Tessarn nicht liest.</translation>
    </message>
    <message>
        <source>The message opened, but it holds no UTF-8 text for the message field.</source>
        <translation>Die Nachricht wurde geöffnet, enthält aber keinen UTF-8-Text für das Nachrichtenfeld.</translation>
    </message>
    <message>
        <source>The message was changed or damaged after it was encrypted.</source>
        <translation>Die Nachricht wurde nach dem Verschlüsseln verändert oder beschädigt.</translation>
    </message>
    <message>
        <source>the key stretching</source>
        <translation>die Schlüsselstreckung</translation>
    </message>
    <message>
        <source>The armor is malformed: a line between its BEGIN and END lines is no base64 of the armor&apos;s line length, or its END line is missing.</source>
        <translation>Das ASCII-Armor ist fehlerhaft: Eine Zeile zwischen seiner BEGIN- und END-Zeile ist kein Base64 in der Zeilenlänge des Armor, oder seine END-Zeile fehlt.</translation>
    </message>
</context>
<context>
    <name>core</name>
    <message>
        <source>about %1 s and %2 GB</source>
        <translation>etwa %1 s und %2 GB</translation>
    </message>
    <message>
        <source>This message asks for an unusually costly key stretching (%1). Go on?</source>
        <translation>Diese Nachricht verlangt eine ungewöhnlich aufwendige Schlüsselstreckung (%1). Fortfahren?</translation>
    </message>
    <message>
        <source>Other users can read the profiles folder.
Make it private, for instance with: %1</source>
        <translation>Andere Benutzer können den Profilordner lesen.
Machen Sie ihn privat, zum Beispiel mit: %1</translation>
    </message>
    <message>
        <source>Cannot read folder &quot;%1&quot;. %2</source>
        <translation>Ordner &quot;%1&quot; kann nicht gelesen werden. %2</translation>
    </message>
    <message>
        <source>Invalid buddy name: use a plain name without path characters.</source>
        <translation>Ungültiger Kontaktname: Verwenden Sie einen einfachen Namen ohne Pfadzeichen.</translation>
    </message>
    <message>
        <source>Invalid buddy name: a name must not start with a dot.</source>
        <translation>Ungültiger Kontaktname: Ein Name darf nicht mit einem Punkt beginnen.</translation>
    </message>
    <message>
        <source>Invalid buddy name: the name is too long for the file system.</source>
        <translation>Ungültiger Kontaktname: Der Name ist für das Dateisystem zu lang.</translation>
    </message>
    <message>
        <source>Contacts: %1</source>
        <translation>Kontakte: %1</translation>
    </message>
    <message>
        <source>The contacts of an earlier version are in %1. This window keeps its contacts in %2 and moves nothing by itself.

To keep using them, start Tessarn from your home folder (as the desktop&apos;s menu does), or move them to the data folder, where Tessarn looks whenever the folder it starts from holds no profiles:

%3</source>
        <translation>Die Kontakte einer früheren Version liegen in %1. Dieses Fenster bewahrt seine Kontakte in %2 auf und verschiebt nichts von selbst.

Um sie weiter zu verwenden, starten Sie Tessarn aus Ihrem persönlichen Ordner (wie es das Menü der Arbeitsumgebung tut), oder verschieben Sie sie in den Datenordner, in dem Tessarn immer dann sucht, wenn der Ordner, aus dem es startet, keine Profile enthält:

%3</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a valid integer value</source>
        <translation>&apos;%1&apos; ist kein gültiger ganzzahliger Wert</translation>
    </message>
    <message>
        <source>%1.%2</source>
        <extracomment>A number with one decimal: %1 the whole part, %2 the tenths.</extracomment>
        <translation>%1,%2</translation>
    </message>
    <message>
        <source>The operation failed unexpectedly.</source>
        <translation>Der Vorgang ist unerwartet fehlgeschlagen.</translation>
    </message>
    <message>
        <source>Warning:
Password AND Passphrase must be atleast 10 characters long.
Please choose a longer password.
STOPPING PROCESS NOW</source>
        <translation>Warnung:
Passwort UND Passphrase müssen mindestens 10 Zeichen lang sein.
Bitte wählen Sie ein längeres Passwort.
VORGANG WIRD JETZT ABGEBROCHEN</translation>
    </message>
    <message>
        <source>Warning:
The PIM must be a number from 1 upwards.
STOPPING PROCESS NOW</source>
        <translation>Warnung:
Die PIM muss eine Zahl ab 1 sein.
VORGANG WIRD JETZT ABGEBROCHEN</translation>
    </message>
    <message>
        <source>&lt; %1 s</source>
        <translation>&lt; %1 s</translation>
    </message>
    <message>
        <source>≈ %1 s</source>
        <translation>≈ %1 s</translation>
    </message>
    <message>
        <source>≈ %1 min</source>
        <translation>≈ %1 min</translation>
    </message>
    <message>
        <source>≈ %1 h</source>
        <translation>≈ %1 h</translation>
    </message>
    <message>
        <source>Could not add buddy to your buddylist!
Reason: The BuddyList Password is too short </source>
        <translation>Der Kontakt konnte nicht zur Kontaktliste hinzugefügt werden!
Grund: Das Kontaktlisten-Passwort ist zu kurz</translation>
    </message>
    <message>
        <source>Could not add buddy to your buddylist!
Reason: The Pin must be a number from 1 upwards</source>
        <translation>Der Kontakt konnte nicht zur Kontaktliste hinzugefügt werden!
Grund: Die PIN muss eine Zahl ab 1 sein</translation>
    </message>
    <message>
        <source>The buddy profile could not be loaded.</source>
        <translation>Das Kontaktprofil konnte nicht geladen werden.</translation>
    </message>
    <message>
        <source>The profile file is damaged, or the buddy-list password or PIN is wrong.</source>
        <translation>Die Profildatei ist beschädigt, oder das Kontaktlisten-Passwort oder die PIN ist falsch.</translation>
    </message>
    <message>
        <source>It is a symbolic link</source>
        <translation>Es handelt sich um einen symbolischen Link</translation>
    </message>
    <message>
        <source>It has more than one link</source>
        <translation>Die Datei hat mehr als einen Link</translation>
    </message>
    <message>
        <source>The profile is being wiped</source>
        <translation>Das Profil wird gerade sicher gelöscht</translation>
    </message>
    <message>
        <source>The profile file was deleted without being overwritten: its contents may still be readable on the disk.</source>
        <translation>Die Profildatei wurde gelöscht, ohne überschrieben zu werden: Ihr Inhalt kann auf dem Datenträger noch lesbar sein.</translation>
    </message>
    <message>
        <source>The profile file was overwritten %1 of %2 times, then deleted.</source>
        <translation>Die Profildatei wurde %1 von %2 Mal überschrieben und dann gelöscht.</translation>
    </message>
    <message>
        <source>The profile file was not overwritten: it has other links or is no regular file.
Only its name was deleted.</source>
        <translation>Die Profildatei wurde nicht überschrieben: Sie hat weitere Links oder ist keine reguläre Datei.
Nur ihr Name wurde gelöscht.</translation>
    </message>
    <message>
        <source>The profile file was not overwritten: it belongs to another user and may not be written.
Only its name was deleted.</source>
        <translation>Die Profildatei wurde nicht überschrieben: Sie gehört einem anderen Benutzer und darf nicht beschrieben werden.
Nur ihr Name wurde gelöscht.</translation>
    </message>
    <message>
        <source>The profile is already being wiped, or a newer profile has taken its name meanwhile: this wipe left it alone.</source>
        <translation>Das Profil wird bereits sicher gelöscht, oder ein neueres Profil hat inzwischen seinen Namen übernommen: Dieses Löschen hat es unberührt gelassen.</translation>
    </message>
    <message>
        <source>The profile had already been overwritten, so it has been deleted.</source>
        <translation>Das Profil war bereits überschrieben und wurde deshalb gelöscht.</translation>
    </message>
    <message>
        <source>Wipe stopped: the profile has been deleted.</source>
        <translation>Sicheres Löschen angehalten: Das Profil wurde gelöscht.</translation>
    </message>
</context>
<context>
    <name>crypto</name>
    <message>
        <source>Invalid CipherMode.</source>
        <translation>Ungültiger CipherMode.</translation>
    </message>
    <message>
        <source>CipherMode not supported.</source>
        <translation>CipherMode wird nicht unterstützt.</translation>
    </message>
    <message>
        <source>Invalid PaddingMode.</source>
        <translation>Ungültiger PaddingMode.</translation>
    </message>
    <message>
        <source>Length is not a multiple of InputBlockSize and Padding is set to None.</source>
        <translation>Die Länge ist kein Vielfaches von InputBlockSize, und Padding ist auf None gesetzt.</translation>
    </message>
    <message>
        <source>Invalid padding. This may be an indication that the key is incorrect.</source>
        <translation>Ungültiges Padding. Dies kann ein Hinweis darauf sein, dass der Schlüssel falsch ist.</translation>
    </message>
    <message>
        <source>Length must be a multiple of InputBlockSize.</source>
        <translation>Die Länge muss ein Vielfaches von InputBlockSize sein.</translation>
    </message>
    <message>
        <source>Input cannot be empty.</source>
        <translation>Die Eingabe darf nicht leer sein.</translation>
    </message>
    <message>
        <source>Specified key is not a valid size for this algorithm.</source>
        <translation>Der angegebene Schlüssel hat keine gültige Größe für diesen Algorithmus.</translation>
    </message>
    <message>
        <source>Invalid config value.</source>
        <translation>Ungültiger Konfigurationswert.</translation>
    </message>
    <message>
        <source>Key size is not valid for this algorithm.</source>
        <translation>Die Schlüsselgröße ist für diesen Algorithmus nicht gültig.</translation>
    </message>
    <message>
        <source>Block size is not valid for this algorithm.</source>
        <translation>Die Blockgröße ist für diesen Algorithmus nicht gültig.</translation>
    </message>
    <message>
        <source>Out of memory.</source>
        <translation>Nicht genügend Speicher.</translation>
    </message>
    <message>
        <source>No Key specified.</source>
        <translation>Kein Schlüssel angegeben.</translation>
    </message>
    <message>
        <source>IV must be specified.</source>
        <translation>Der IV muss angegeben werden.</translation>
    </message>
    <message>
        <source>Specified IV is not a valid size for this algorithm.</source>
        <translation>Der angegebene IV hat keine gültige Größe für diesen Algorithmus.</translation>
    </message>
    <message>
        <source>The stream has ended.</source>
        <translation>Der Datenstrom ist beendet.</translation>
    </message>
    <message>
        <source>Code page %1 is not supported.</source>
        <translation>Codepage %1 wird nicht unterstützt.</translation>
    </message>
    <message>
        <source>Unknown config setting.</source>
        <translation>Unbekannte Konfigurationseinstellung.</translation>
    </message>
    <message>
        <source>Error initializing %1.</source>
        <translation>Fehler beim Initialisieren von %1.</translation>
    </message>
    <message>
        <source>not enough memory for %1</source>
        <translation>nicht genug Speicher für %1</translation>
    </message>
    <message>
        <source>Min must be less than max.</source>
        <translation>Min muss kleiner als Max sein.</translation>
    </message>
    <message>
        <source>Unsupported algorithm</source>
        <translation>Nicht unterstützter Algorithmus</translation>
    </message>
    <message>
        <source>RandBytesLength must not be negative.</source>
        <translation>RandBytesLength darf nicht negativ sein.</translation>
    </message>
    <message>
        <source>It cannot be overwritten</source>
        <translation>Die Datei kann nicht überschrieben werden</translation>
    </message>
    <message>
        <source>Cannot create file &quot;%1&quot;. %2</source>
        <translation>Datei &quot;%1&quot; kann nicht erstellt werden. %2</translation>
    </message>
    <message>
        <source>Cannot open file &quot;%1&quot;. %2</source>
        <translation>Datei &quot;%1&quot; kann nicht geöffnet werden. %2</translation>
    </message>
    <message>
        <source>Cannot read file &quot;%1&quot;. %2</source>
        <translation>Datei &quot;%1&quot; kann nicht gelesen werden. %2</translation>
    </message>
    <message>
        <source>Cannot write file &quot;%1&quot;. %2</source>
        <translation>Datei &quot;%1&quot; kann nicht geschrieben werden. %2</translation>
    </message>
    <message>
        <source>Cannot delete file &quot;%1&quot;. %2</source>
        <translation>Datei &quot;%1&quot; kann nicht gelöscht werden. %2</translation>
    </message>
    <message>
        <source>Not a regular file</source>
        <translation>Keine reguläre Datei</translation>
    </message>
    <message>
        <source>Cannot open input file.</source>
        <translation>Die Eingabedatei kann nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>Cannot read input file.</source>
        <translation>Die Eingabedatei kann nicht gelesen werden.</translation>
    </message>
    <message>
        <source>Invalid KeyPasswordAlgorithm.</source>
        <translation>Ungültiger KeyPasswordAlgorithm.</translation>
    </message>
    <message>
        <source>Operation cancelled.</source>
        <translation>Vorgang abgebrochen.</translation>
    </message>
    <message>
        <source>No password specified.</source>
        <translation>Kein Passwort angegeben.</translation>
    </message>
    <message>
        <source>Invalid key length, the value must be divisible by 8.</source>
        <translation>Ungültige Schlüssellänge, der Wert muss durch 8 teilbar sein.</translation>
    </message>
    <message>
        <source>Invalid hash algorithm for PBKDF1.</source>
        <translation>Ungültiger Hash-Algorithmus für PBKDF1.</translation>
    </message>
    <message>
        <source>Invalid key length, the maximum value is 128.</source>
        <translation>Ungültige Schlüssellänge, der Höchstwert ist 128.</translation>
    </message>
    <message>
        <source>Invalid key length, the maximum value is 160.</source>
        <translation>Ungültige Schlüssellänge, der Höchstwert ist 160.</translation>
    </message>
    <message>
        <source>Invalid hash algorithm for PBKDF2.</source>
        <translation>Ungültiger Hash-Algorithmus für PBKDF2.</translation>
    </message>
</context>
</TS>
