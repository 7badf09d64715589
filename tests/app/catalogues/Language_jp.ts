<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- A Japanese catalogue without "Local Setup": what shows for it tells
     whether another translator lies underneath. -->
<TS version="2.1" language="ja" sourcelanguage="en">
<context>
    <name>TavrixCamera</name>
    <message>
        <source>Connect</source>
        <translation>接続</translation>
    </message>
</context>
</TS>
