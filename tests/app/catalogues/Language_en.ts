<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- An English catalogue whose texts differ from the built-in ones, so that a
     test sees whether English is in force or only the built-in texts. -->
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>TavrixCamera</name>
    <message>
        <source>Connect</source>
        <translation>Connect (en)</translation>
    </message>
    <message>
        <source>Local Setup</source>
        <translation>Local Setup (en)</translation>
    </message>
</context>
</TS>
