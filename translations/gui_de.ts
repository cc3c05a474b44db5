<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>Banner</name>
    <message>
        <source>Shopping online?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start your shopping here and support Tessarn at no extra cost.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Click to shop ›</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Clipboard</name>
    <message>
        <source>Key copied. It is cleared from the clipboard after 30 seconds, or when the window closes, unless something else has been copied since.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy Key</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Layout</name>
    <message>
        <source>Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password length</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password length: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Passphrase</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Passphrase length</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Passphrase length: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Special character %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Special characters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Key style</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time Initialize Keys takes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Initialize Keys takes %1 at this PIM</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>How long Initialize Keys takes at this PIM on this computer (measured at start).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Key</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Key length</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Key length: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shopping online? Click to shop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Support Tessarn when you shop online: opens the shopping link.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Contacts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your contacts are kept in %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Click selects a contact; double click or Enter loads it. Your contacts are kept in %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Contact name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Buddy-list password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PIN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Working</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Progress</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Working. The window is locked until the operation ends.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Main</name>
    <message>
        <source>option &apos;--dir&apos; needs a value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--dir takes a folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>option &apos;--dir&apos; given twice</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Usage: tessarn [--dir DIR] [--version | --help]
The Tessarn window: derive keys, encrypt private text messages and keep
encrypted contact profiles. Qt&apos;s own options are accepted too.
  --dir DIR   the folder that holds &apos;profiles&apos; (default: the working folder
              when it holds &apos;profiles&apos;, else $XDG_DATA_HOME/tessarn, which
              is ~/.local/share/tessarn when XDG_DATA_HOME is unset)
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not a folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>tessarn: cannot use the folder &apos;%1&apos;: %2
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>tessarn: %1; try &apos;tessarn --help&apos;
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>tessarn: no display found (set DISPLAY or run under a desktop)
</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Memo</name>
    <message>
        <source>Double click, or Ctrl+Shift+Delete, empties the message.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy Message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cu&amp;t</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select All</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>The setting could not be saved for the next start: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
