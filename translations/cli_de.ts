<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>cli</name>
    <message>
        <source>%1 is not valid UTF-8</source>
        <translation>%1 ist kein gültiges UTF-8</translation>
    </message>
    <message>
        <source>warning: %1</source>
        <translation>Warnung: %1</translation>
    </message>
    <message>
        <source>%1 holds characters that Windows-1252 lacks (or U+0000); the ciphers see &apos;?&apos; in their place (or nothing after U+0000), as in the window</source>
        <translation>%1 enthält Zeichen, die Windows-1252 fehlen (oder U+0000); die Chiffren sehen an ihrer Stelle &apos;?&apos; (oder nach U+0000 nichts mehr), wie im Fenster</translation>
    </message>
    <message>
        <source>cannot write to standard output: %1</source>
        <translation>Schreiben in die Standardausgabe nicht möglich: %1</translation>
    </message>
    <message>
        <source>the %1</source>
        <extracomment>A secret named in a failure (&quot;the password&quot;); %1 is its name.</extracomment>
        <translation>%1</translation>
    </message>
    <message>
        <source>%1 is longer than the %2 characters its field takes</source>
        <translation>%1 ist länger als die %2 Zeichen, die das Feld aufnimmt</translation>
    </message>
    <message>
        <source>the PIN takes 1 to %1 digits</source>
        <translation>die PIN hat 1 bis %1 Ziffern</translation>
    </message>
    <message>
        <source>cannot read the folder &apos;%1&apos;: %2</source>
        <translation>der Ordner &apos;%1&apos; kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>Starting Calculations. Please wait until finished</source>
        <translation>Berechnung gestartet. Bitte warten, bis sie abgeschlossen ist</translation>
    </message>
    <message>
        <source>the key derivation</source>
        <translation>die Schlüsselableitung</translation>
    </message>
    <message>
        <source>Hashing Completed</source>
        <translation>Hashing abgeschlossen</translation>
    </message>
    <message>
        <source>cannot use the folder &apos;%1&apos;: %2</source>
        <translation>der Ordner &apos;%1&apos; kann nicht verwendet werden: %2</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is no folder</source>
        <translation>&apos;%1&apos; ist kein Ordner</translation>
    </message>
    <message>
        <source>reading the input</source>
        <translation>das Lesen der Eingabe</translation>
    </message>
    <message>
        <source>the message asks for an unusually costly key stretching (%1); give --allow-costly-stretching to run it</source>
        <translation>die Nachricht verlangt eine ungewöhnlich aufwendige Schlüsselstreckung (%1); geben Sie --allow-costly-stretching an, um sie auszuführen</translation>
    </message>
    <message>
        <source>the encryption</source>
        <translation>die Verschlüsselung</translation>
    </message>
    <message>
        <source>the decryption</source>
        <translation>die Entschlüsselung</translation>
    </message>
    <message>
        <source>the cipher text</source>
        <translation>Geheimtext</translation>
    </message>
    <message>
        <source>Starting Textdeciphering. Please wait</source>
        <translation>Entschlüsselung des Textes gestartet. Bitte warten</translation>
    </message>
    <message>
        <source>%1 bytes of the output had gone to standard output before the failure; they are incomplete</source>
        <translation>%1 Bytes der Ausgabe waren vor dem Fehler schon in die Standardausgabe gegangen; sie sind unvollständig</translation>
    </message>
    <message>
        <source>Starting Textencryption. please wait...</source>
        <translation>Verschlüsselung des Textes gestartet. Bitte warten...</translation>
    </message>
    <message>
        <source>the message</source>
        <translation>Nachricht</translation>
    </message>
    <message>
        <source>Securely Wiping Profile...</source>
        <translation>Profil wird sicher gelöscht...</translation>
    </message>
    <message>
        <source>cannot open &apos;%1&apos;: %2</source>
        <translation>&apos;%1&apos; kann nicht geöffnet werden: %2</translation>
    </message>
    <message>
        <source>finished the wipe of %1 that was interrupted</source>
        <translation>das unterbrochene sichere Löschen von %1 ist jetzt abgeschlossen</translation>
    </message>
    <message>
        <source>no buddy %1 in the contact list of &apos;%2&apos;</source>
        <translation>kein Kontakt %1 in der Kontaktliste von &apos;%2&apos;</translation>
    </message>
    <message>
        <source>standard input</source>
        <translation>Standardeingabe</translation>
    </message>
    <message>
        <source>Message (end it with Ctrl-D at the start of a line):
</source>
        <translation>Nachricht (mit Strg-D am Anfang einer Zeile beenden):
</translation>
    </message>
    <message>
        <source>Cipher text (end it with Ctrl-D):
</source>
        <translation>Geheimtext (mit Strg-D beenden):
</translation>
    </message>
    <message>
        <source>cannot read %1: %2</source>
        <translation>%1 kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>a line of %1 is too long</source>
        <translation>%1 enthält eine zu lange Zeile</translation>
    </message>
    <message>
        <source>the secrets file &apos;%1&apos;</source>
        <translation>Secrets-Datei &apos;%1&apos;</translation>
    </message>
    <message>
        <source>cannot open the secrets file &apos;%1&apos;: %2</source>
        <translation>die Secrets-Datei &apos;%1&apos; kann nicht geöffnet werden: %2</translation>
    </message>
    <message>
        <source>the secrets file &apos;%1&apos; is no regular file</source>
        <translation>die Secrets-Datei &apos;%1&apos; ist keine reguläre Datei</translation>
    </message>
    <message>
        <source>the secrets file &apos;%1&apos; belongs to another user (uid %2); use a file of your own</source>
        <translation>die Secrets-Datei &apos;%1&apos; gehört einem anderen Benutzer (uid %2); verwenden Sie eine eigene Datei</translation>
    </message>
    <message>
        <source>the secrets file &apos;%1&apos; can be read or written by group or others (mode %2); allow its owner only (chmod 600)</source>
        <translation>die Secrets-Datei &apos;%1&apos; kann von Gruppe oder anderen gelesen oder geschrieben werden (Modus %2); erlauben Sie nur dem Eigentümer den Zugriff (chmod 600)</translation>
    </message>
    <message>
        <source>no %1 given</source>
        <translation>%1: keine Eingabe</translation>
    </message>
    <message>
        <source>missing line %1 (%2) in %3</source>
        <translation>%3: Zeile %1 (%2) fehlt</translation>
    </message>
    <message>
        <source>not enough memory</source>
        <translation>nicht genug Speicher</translation>
    </message>
    <message>
        <source>not enough memory for %1</source>
        <translation>nicht genug Speicher für %1</translation>
    </message>
    <message>
        <source>try &apos;tessarn-cli --help&apos;</source>
        <translation>siehe &apos;tessarn-cli --help&apos;</translation>
    </message>
    <message>
        <source>try &apos;tessarn-cli %1 --help&apos;</source>
        <translation>siehe &apos;tessarn-cli %1 --help&apos;</translation>
    </message>
    <message>
        <source>%1; %2</source>
        <extracomment>A usage error and the hint that follows it.</extracomment>
        <translation>%1; %2</translation>
    </message>
    <message>
        <source>unknown command &apos;%1&apos;</source>
        <translation>unbekannter Befehl &apos;%1&apos;</translation>
    </message>
    <message>
        <source>unknown option &apos;%1&apos;</source>
        <translation>unbekannte Option &apos;%1&apos;</translation>
    </message>
    <message>
        <source>&apos;%1&apos;: secrets are never taken from the command line (they are read from the terminal, standard input or --secrets FILE)</source>
        <translation>&apos;%1&apos;: Geheimnisse werden nie von der Befehlszeile übernommen (sie werden vom Terminal, von der Standardeingabe oder aus --secrets FILE gelesen)</translation>
    </message>
    <message>
        <source>option &apos;%1&apos; needs a value</source>
        <translation>Option &apos;%1&apos; braucht einen Wert</translation>
    </message>
    <message>
        <source>option &apos;%1&apos; takes no value</source>
        <translation>Option &apos;%1&apos; nimmt keinen Wert</translation>
    </message>
    <message>
        <source>missing command</source>
        <translation>Befehl fehlt</translation>
    </message>
    <message>
        <source>option &apos;%1&apos; does not apply to &apos;%2&apos;</source>
        <translation>Option &apos;%1&apos; gilt nicht für &apos;%2&apos;</translation>
    </message>
    <message>
        <source>option &apos;%1&apos; given twice</source>
        <translation>Option &apos;%1&apos; doppelt angegeben</translation>
    </message>
    <message>
        <source>--style takes paranoia, luks, veracrypt or easymode</source>
        <translation>--style nimmt paranoia, luks, veracrypt oder easymode</translation>
    </message>
    <message>
        <source>--pim takes a number of 1 to %1 digits</source>
        <translation>--pim nimmt eine Zahl mit 1 bis %1 Ziffern</translation>
    </message>
    <message>
        <source>--choice takes a number from 1 to %1</source>
        <translation>--choice nimmt eine Zahl von 1 bis %1</translation>
    </message>
    <message>
        <source>--buddy takes a buddy name without &apos;/&apos;</source>
        <translation>--buddy nimmt einen Kontaktnamen ohne &apos;/&apos;</translation>
    </message>
    <message>
        <source>--dir takes a folder</source>
        <translation>--dir nimmt einen Ordner</translation>
    </message>
    <message>
        <source>--secrets takes a file</source>
        <translation>--secrets nimmt eine Datei</translation>
    </message>
    <message>
        <source>--age and --choice exclude each other</source>
        <translation>--age und --choice schließen einander aus</translation>
    </message>
    <message>
        <source>--buddy brings its own key inputs; drop --style, --pim and --special</source>
        <translation>--buddy bringt eigene Schlüsseleingaben mit; lassen Sie --style, --pim und --special weg</translation>
    </message>
    <message>
        <source>more than one message file</source>
        <translation>mehr als eine Nachrichtendatei</translation>
    </message>
    <message>
        <source>empty file name</source>
        <translation>leerer Dateiname</translation>
    </message>
    <message>
        <source>missing buddy NAME</source>
        <translation>Kontakt-NAME fehlt</translation>
    </message>
    <message>
        <source>one buddy NAME only</source>
        <translation>nur ein Kontakt-NAME</translation>
    </message>
    <message>
        <source>a buddy NAME is a plain name without &apos;/&apos; or control characters</source>
        <translation>ein Kontakt-NAME ist ein einfacher Name ohne &apos;/&apos; und ohne Steuerzeichen</translation>
    </message>
    <message>
        <source>a buddy NAME names a file of the profiles folder: no &apos;/&apos;, not &apos;.&apos; or &apos;..&apos;</source>
        <translation>ein Kontakt-NAME benennt eine Datei des Ordners profiles: kein &apos;/&apos;, nicht &apos;.&apos; oder &apos;..&apos;</translation>
    </message>
    <message>
        <source>&apos;%1&apos; takes no arguments</source>
        <translation>&apos;%1&apos; nimmt keine Argumente</translation>
    </message>
    <message>
        <source>password</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>passphrase</source>
        <translation>Passphrase</translation>
    </message>
    <message>
        <source>special characters X1</source>
        <translation>Sonderzeichen X1</translation>
    </message>
    <message>
        <source>special characters X2</source>
        <translation>Sonderzeichen X2</translation>
    </message>
    <message>
        <source>special characters X3</source>
        <translation>Sonderzeichen X3</translation>
    </message>
    <message>
        <source>special characters X4</source>
        <translation>Sonderzeichen X4</translation>
    </message>
    <message>
        <source>special characters X5</source>
        <translation>Sonderzeichen X5</translation>
    </message>
    <message>
        <source>special characters X6</source>
        <translation>Sonderzeichen X6</translation>
    </message>
    <message>
        <source>buddy-list password</source>
        <translation>Kontaktlisten-Passwort</translation>
    </message>
    <message>
        <source>PIN</source>
        <translation>PIN</translation>
    </message>
    <message>
        <source>--output takes a file</source>
        <translation>--output verlangt eine Datei</translation>
    </message>
    <message>
        <source>the input is no age armor: decrypt needs --choice %1</source>
        <translation>die Eingabe ist kein ASCII-Armor von age: decrypt braucht --choice %1</translation>
    </message>
    <message>
        <source>missing --choice %1 or --age</source>
        <translation>--choice %1 oder --age fehlt</translation>
    </message>
    <message>
        <source>unknown buddy command &apos;%1&apos; (%2)</source>
        <translation>unbekannter Kontakt-Befehl &apos;%1&apos; (%2)</translation>
    </message>
    <message>
        <source>&apos;%1&apos; needs a command (%2)</source>
        <translation>&apos;%1&apos; braucht einen Befehl (%2)</translation>
    </message>
</context>
<context>
    <name>cli help</name>
    <message>
        <source>Secrets are never taken from the command line. When standard input is a
terminal they are asked for without echo (prompts on standard error);
otherwise they are read from standard input, or from --secrets FILE, one
value per line (LF or CR LF), in this order:
  password                 keygen, buddy add, encrypt/decrypt without --buddy
  passphrase               (the same)
  X1, X2, ... X6           only with --special, one line each
  buddy-list password      buddy add, buddy show, encrypt/decrypt --buddy
  PIN                      (the same; 1 to 4 digits)
A secrets file must be a regular file of your own that group and others can
neither read nor write (chmod 600); a link to one is followed. When
encrypt/decrypt read both the secrets and the message from standard input,
the secret lines come first and the message is the rest of the input, until
its end. A UTF-8 byte order mark at the start of the lines is left out.
</source>
        <translation>Geheimnisse kommen nie von der Befehlszeile. Ist die Standardeingabe ein
Terminal, werden sie ohne Echo abgefragt (Abfragen auf der Standardfehlerausgabe);
sonst werden sie aus der Standardeingabe oder aus --secrets FILE gelesen, ein
Wert je Zeile (LF oder CR LF), in dieser Reihenfolge:
  Passwort                 keygen, buddy add, encrypt/decrypt ohne --buddy
  Passphrase               (ebenso)
  X1, X2, ... X6           nur mit --special, je eine Zeile
  Kontaktlisten-Passwort   buddy add, buddy show, encrypt/decrypt --buddy
  PIN                      (ebenso; 1 bis 4 Ziffern)
Eine Secrets-Datei muss eine reguläre eigene Datei sein, die Gruppe und andere
weder lesen noch schreiben dürfen (chmod 600); einem Link darauf wird gefolgt.
Lesen encrypt/decrypt die Geheimnisse und die Nachricht aus der Standardeingabe,
kommen zuerst die Zeilen der Geheimnisse; die Nachricht ist der Rest der Eingabe
bis zu ihrem Ende. Ein UTF-8-BOM am Anfang der Zeilen wird ausgelassen.
</translation>
    </message>
    <message>
        <source>  --secrets FILE  read the secret lines from FILE
</source>
        <translation>  --secrets FILE  die Zeilen der Geheimnisse aus FILE lesen
</translation>
    </message>
    <message>
        <source>  --quiet         no progress line on standard error
</source>
        <translation>  --quiet         keine Fortschrittszeile auf der Standardfehlerausgabe
</translation>
    </message>
    <message>
        <source>  --help          this help
</source>
        <translation>  --help          diese Hilfe
</translation>
    </message>
    <message>
        <source>Exit status:
  0  done
  1  the operation failed: the window&apos;s message (a refusal, a component error
     such as &quot;2004: Invalid padding. ...&quot;, a conversion error) or the
     tool&apos;s own reason on standard error; nothing is written half
  2  usage error: a one-line hint on standard error, before any prompt
</source>
        <translation>Exit-Status:
  0  erledigt
  1  der Vorgang ist fehlgeschlagen: die Meldung des Fensters (eine Ablehnung, ein
     Komponentenfehler wie „2004: …“, ein Umwandlungsfehler) oder der eigene
     Grund des Programms auf der Standardfehlerausgabe; nichts wird halb geschrieben
  2  Aufruffehler: ein einzeiliger Hinweis (Standardfehlerausgabe) vor jeder Abfrage
</translation>
    </message>
    <message>
        <source>A name that bash would read as something else (with a blank, a quote, a
backslash, one of $ ` * ? [ ; &amp; | &lt; &gt; ( ) { } ! ^ or a control character,
or with # or ~ at its start) is printed in single quotes, control
characters in $&apos;...&apos; (&apos;sp ace&apos;, &apos;it&apos;\&apos;&apos;s&apos;, &apos;a&apos;$&apos;\n&apos;&apos;b&apos;): pasted into bash,
it gives the name. NAME takes that form as it is too. Put -- before a NAME
that starts with &apos;-&apos;.
</source>
        <translation>Ein Name, den bash anders lesen würde (mit Leerzeichen, Anführungszeichen,
Backslash, einem von $ ` * ? [ ; &amp; | &lt; &gt; ( ) { } ! ^ oder einem Steuerzeichen,
oder mit # oder ~ am Anfang), wird in einfachen Anführungszeichen ausgegeben,
Steuerzeichen in $&apos;...&apos; (&apos;sp ace&apos;, &apos;it&apos;\&apos;&apos;s&apos;, &apos;a&apos;$&apos;\n&apos;&apos;b&apos;): in bash eingefügt,
ergibt er den Namen. NAME nimmt auch diese Form, so wie sie ist. Setzen Sie --
vor einen NAME, der mit &apos;-&apos; beginnt.
</translation>
    </message>
    <message>
        <source>Usage: %1</source>
        <translation>Aufruf: %1</translation>
    </message>
    <message>
        <source>The key generation, message crypter and contacts of the Tessarn window
from a terminal or a script, with the window&apos;s results.
</source>
        <translation>Schlüsselerzeugung, Nachrichtenverschlüsselung und Kontakte des Tessarn-Fensters
von einem Terminal oder einem Skript aus, mit den Ergebnissen des Fensters.
</translation>
    </message>
    <message>
        <source>Usage:
</source>
        <translation>Aufruf:
</translation>
    </message>
    <message>
        <source>  --version       the program&apos;s version
</source>
        <translation>  --version       die Version des Programms
</translation>
    </message>
    <message>
        <source>Encrypts the message of FILE (or standard input) and prints the cipher text.
</source>
        <translation>Gibt die Nachricht aus FILE (oder Standardeingabe) verschlüsselt aus.
</translation>
    </message>
    <message>
        <source>Decrypts the cipher text of FILE (or standard input) and prints the message.
</source>
        <translation>Gibt den Geheimtext aus FILE (oder Standardeingabe) entschlüsselt aus.
</translation>
    </message>
    <message>
        <source>  --age        age armor instead of a choice: authenticated and new every
               time, opened by any age client with the key (keygen&apos;s
               output) as the passphrase
</source>
        <translation>  --age        ASCII-Armor von age statt eines Verfahrens: authentisiert und jedes
               Mal neu, von jedem age-Programm mit dem Schlüssel (der Ausgabe von
               keygen) als Passphrase zu öffnen
</translation>
    </message>
    <message>
        <source>Secret lines without --buddy: password, passphrase[, X1..X6].
</source>
        <translation>Zeilen der Geheimnisse ohne --buddy: Passwort, Passphrase[, X1..X6].
</translation>
    </message>
    <message>
        <source>Runs &quot;Initialize Keys&quot; and prints the key (the window&apos;s Key field) and a
line break. With --json it prints one JSON object with every output: the
texts key, salt1, salt2, subKey2, subKey3 and the numbers
salt1AndPasswordLength, salt2AndPassphraseLength, keyLength (a salt&apos;s length
plus its secret&apos;s).
Secret lines: password, passphrase[, X1..X6 with --special].
</source>
        <translation>Führt „Schlüssel erzeugen“ aus, gibt den Schlüssel (das Schlüsselfeld des Fensters)
und einen Zeilenumbruch aus. Mit --json ein JSON-Objekt mit jeder Ausgabe: die
Texte key, salt1, salt2, subKey2, subKey3 und die Zahlen
salt1AndPasswordLength, salt2AndPassphraseLength, keyLength (die Länge eines
Salts plus die seines Geheimnisses).
Zeilen der Geheimnisse: Passwort, Passphrase[, X1..X6 mit --special].
</translation>
    </message>
    <message>
        <source>Runs &quot;Initialize Keys&quot; with the key inputs, then &quot;Add/Update Buddy&quot;: the
profile NAME holds the password, passphrase, PIM and style, sealed with the
buddy-list password (more than 10 characters) and the PIN. An existing
profile of that name is replaced as a whole; a failed add leaves it as it was.
Secret lines: password, passphrase[, X1..X6], buddy-list password, PIN.
</source>
        <translation>Führt „Schlüssel erzeugen“ aus, dann „Kontakt hinzufügen/aktualisieren“: das
Profil NAME hält Passwort, Passphrase, PIM und Schlüsselart der Schlüsseleingaben,
versiegelt mit dem Kontaktlisten-Passwort (mehr als 10 Zeichen) und der PIN. Ein
vorhandenes Profil wird ganz ersetzt; ein gescheitertes Hinzufügen ändert es nicht.
Zeilen der Geheimnisse: Passwort, Passphrase[, X1..X6], Kontaktlisten-Passwort, PIN.
</translation>
    </message>
    <message>
        <source>Loads the profile NAME as a double click on the contact list does and
prints its password, passphrase, PIM and style to standard output (they
are secrets: this command is for explicit requests only).
Secret lines: buddy-list password, PIN.
</source>
        <translation>Lädt das Profil NAME, wie ein Doppelklick auf die Kontaktliste es tut, und gibt
Passwort, Passphrase, PIM und Schlüsselart auf der Standardausgabe aus (das sind
Geheimnisse: dieser Befehl ist nur für ausdrückliche Anfragen gedacht).
Zeilen der Geheimnisse: Kontaktlisten-Passwort, PIN.
</translation>
    </message>
    <message>
        <source>&quot;Wipe Buddy&quot;: takes the profile NAME away from its name at once (to a
hidden name beside it), overwrites it 250 times with random data, then
deletes it. A profile added under NAME meanwhile stays. No question is
asked. A name without a profile is refused; a wipe that cannot delete the
file says so and exits with 1.
</source>
        <translation>„Kontakt sicher löschen“: gibt dem Profil NAME sofort einen versteckten Namen
daneben, überschreibt es 250-mal mit Zufallsdaten und löscht es dann. Ein
inzwischen unter NAME hinzugefügtes Profil bleibt. Es wird nichts nachgefragt. Ein
Name ohne Profil wird abgelehnt; kann ein Löschvorgang die Datei nicht löschen,
sagt er das und endet mit 1.
</translation>
    </message>
    <message>
        <source>Age armor (encrypt --age, and decrypt of armor or of a binary age file)
carries the message&apos;s bytes exactly: no line-break mapping, no
Windows-1252, so what `age -d` gives back is the input byte for byte. A
changed or cut message, or another key, fails with its reason; the message
goes out a verified 64 KiB chunk at a time, so a failure after some of it
went to standard output says how many bytes went out. The key stretching
of the armor (scrypt, log2 N = 14) comes on top of the key inputs&apos; own.
</source>
        <translation>Das ASCII-Armor von age (encrypt --age, und decrypt von Armor oder einer
binären age-Datei) trägt die Bytes der Nachricht genau: keine Umsetzung der
Zeilenumbrüche, kein Windows-1252, also gibt `age -d` die Eingabe Byte für
Byte zurück. Eine geänderte oder gekürzte Nachricht oder ein anderer Schlüssel
scheitert mit Grund; die Nachricht geht in geprüften Stücken zu 64 KiB hinaus,
ein späterer Fehler sagt also, wie viele Bytes schon zur Standardausgabe gingen.
Dazu kommt die Schlüsselstreckung des Armor (scrypt, log2 N = 14).
</translation>
    </message>
    <message>
        <source>The key comes from the key inputs, or from the profile NAME loaded as a
double click on the contact list loads it.
</source>
        <translation>Der Schlüssel kommt aus den Schlüsseleingaben oder aus dem Profil NAME, geladen
wie ein Doppelklick auf die Kontaktliste es lädt.
</translation>
    </message>
    <message>
        <source>Age armor is recognised by its first line, a binary age file by its
version line; neither needs --choice, any other input needs one.
</source>
        <translation>ASCII-Armor von age wird an seiner ersten Zeile erkannt, eine binäre age-Datei
an ihrer Versionszeile; beide brauchen kein --choice, jede andere Eingabe schon.
</translation>
    </message>
    <message>
        <source>Prints the name of every profile in DIR/profiles, one per line, in the
order of the window&apos;s contact list. A folder that cannot be read is an
error, also a profiles link that leads nowhere (a volume not mounted); no
profiles folder at all is an empty list.
</source>
        <translation>Gibt den Namen jedes Profils in DIR/profiles aus, einen je Zeile, in der
Reihenfolge der Kontaktliste des Fensters. Ein Ordner, der nicht lesbar ist, ist
ein Fehler, ebenso ein Link profiles, der ins Leere führt (ein nicht eingehängtes
Laufwerk); gar kein Ordner profiles ergibt eine leere Liste.
</translation>
    </message>
    <message>
        <source>Key inputs (as the Key Setup of the window):
</source>
        <translation>Schlüsseleingaben (wie in der Schlüsseleinrichtung des Fensters):
</translation>
    </message>
    <message>
        <source>Common options:
</source>
        <translation>Allgemeine Optionen:
</translation>
    </message>
    <message>
        <source>  --buddy NAME load the profile NAME first (secret lines: buddy-list
               password, PIN)
</source>
        <translation>  --buddy NAME zuerst das Profil NAME laden (Zeilen der Geheimnisse:
               Kontaktlisten-Passwort, PIN)
</translation>
    </message>
    <message>
        <source>  --raw        no line-break mapping of the plain text
</source>
        <translation>  --raw        keine Umsetzung der Zeilenumbrüche des Klartexts
</translation>
    </message>
    <message>
        <source>  --output FILE
               write to FILE instead of standard output: to a temporary
               file beside it, renamed to FILE once all of it is written
               (a failure leaves FILE as it was)
</source>
        <translation>  --output FILE
               in FILE statt auf die Standardausgabe schreiben: in eine
               temporäre Datei daneben, die erst in FILE umbenannt wird, wenn
               alles geschrieben ist (ein Fehler lässt FILE, wie es war)
</translation>
    </message>
    <message>
        <source>  --allow-costly-stretching
               run the key stretching of armor that asks for more than
               log2 N = 20 (2 GiB and several seconds or more); without
               it such armor is refused before anything is derived
</source>
        <translation>  --allow-costly-stretching
               die Schlüsselstreckung von Armor ausführen, das mehr verlangt als
               log2 N = 20 (2 GiB und einige Sekunden oder mehr); ohne die Option
               wird solches Armor abgelehnt, bevor irgendetwas abgeleitet wird
</translation>
    </message>
    <message>
        <source>  --verbose    first say where the contacts are, on a line of its own on
               standard error (&quot;Contacts: DIR/profiles&quot;); standard
               output keeps the names alone
</source>
        <translation>  --verbose    zuerst sagen, wo die Kontakte liegen, in einer eigenen Zeile auf der
               Standardfehlerausgabe („Kontakte: DIR/profiles“); die
               Standardausgabe enthält nur die Namen
</translation>
    </message>
    <message>
        <source>  --style STYLE   paranoia (default), luks, veracrypt or easymode; sets the
                  six special-character fields to the style&apos;s presets
</source>
        <translation>  --style STYLE   paranoia (Standard), luks, veracrypt oder easymode; setzt die
                  sechs Sonderzeichenfelder auf die Vorgaben der Schlüsselart
</translation>
    </message>
    <message>
        <source>  --pim N         the PIM, 1 to 7 digits (default 1337, the window&apos;s)
</source>
        <translation>  --pim N         die PIM, 1 bis 7 Ziffern (Standard 1337, wie im Fenster)
</translation>
    </message>
    <message>
        <source>  --special       read X1..X6 with the secrets instead of the presets
</source>
        <translation>  --special       X1..X6 mit den Geheimnissen lesen statt der Vorgaben
</translation>
    </message>
    <message>
        <source>  --dir DIR       the folder that holds &apos;profiles&apos; (default: the working folder
                  when it holds &apos;profiles&apos;, else $XDG_DATA_HOME/tessarn, which
                  is ~/.local/share/tessarn when XDG_DATA_HOME is unset)
</source>
        <translation>  --dir DIR       der Ordner, der &apos;profiles&apos; enthält (Standard: der Arbeitsordner,
                  wenn er &apos;profiles&apos; enthält, sonst $XDG_DATA_HOME/tessarn, also
                  ~/.local/share/tessarn, wenn XDG_DATA_HOME nicht gesetzt ist)
</translation>
    </message>
    <message>
        <source>Texts are UTF-8. The message field holds lines joined by CR LF: encrypt turns
every LF of the input that has no CR before it into CR LF, decrypt turns every
CR LF of the result into LF, so encrypt | decrypt gives back an LF text
exactly. With --raw both keep the bytes as they are (use it on both sides
for texts with CR LF). The cipher text is upper-case hex; encrypt ends it
with one LF. Decrypt leaves out ASCII white space (blanks, tabs, line breaks)
anywhere in its input, so a cipher text wrapped by a mail program decrypts as
it stands. Encrypt and decrypt read their input and write their output as
streams, in a fixed amount of memory, so a message and a cipher text may be
of any length; a fault found after some output went to standard output
(invalid UTF-8 further on, padding that does not check out at the end) ends
it with exit status 1 and a second line that says how many bytes of
incomplete output went out; with --output nothing is written then.
Characters that Windows-1252 lacks become &apos;?&apos; inside the ciphers, as in the
window; a warning on standard error says so.
</source>
        <translation>Texte sind UTF-8. Das Nachrichtenfeld hält Zeilen, getrennt durch CR LF: encrypt
macht aus jedem LF der Eingabe ohne CR davor CR LF, decrypt macht aus jedem CR LF
des Ergebnisses LF, so gibt encrypt | decrypt einen LF-Text genau zurück. Mit
--raw behalten beide die Bytes, wie sie sind (auf beiden Seiten verwenden, für
Texte mit CR LF). Der Geheimtext ist Hex in Großbuchstaben; encrypt beendet ihn
mit einem LF. Decrypt lässt ASCII-Leerraum (Leerzeichen, Tabs, Zeilenumbrüche)
überall in der Eingabe aus, so lässt sich ein von einem Mailprogramm umbrochener
Geheimtext entschlüsseln, wie er ist. Encrypt und decrypt lesen ihre Eingabe und
schreiben ihre Ausgabe als Datenströme, mit fester Speichermenge, so dürfen
Nachricht und Geheimtext beliebig lang sein; ein Fehler, der erst nach einem Teil
der Ausgabe auf die Standardausgabe auftritt (später ungültiges UTF-8, eine
Auffüllung, die am Ende nicht stimmt), beendet es mit Exit-Status 1 und einer
zweiten Zeile, die sagt, wie viele Bytes unvollständiger Ausgabe hinausgingen;
mit --output wird dann nichts geschrieben. Zeichen, die Windows-1252 fehlen,
werden in den Chiffren zu &apos;?&apos;, wie im Fenster; eine Warnung weist darauf hin.
</translation>
    </message>
</context>
</TS>
