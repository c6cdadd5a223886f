<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>QN</name>
    <message>
        <source>WS98070010</source>
        <translation>WLAN-Einrichtung abbrechen?</translation>
    </message>
    <message>
        <source>WS98070020</source>
        <translation>Die WLAN-Einstellungen des Druckers wurden noch nicht geändert.</translation>
    </message>
    <message>
        <source>WS98070050</source>
        <translation>Wenn Sie jetzt beenden, behält der Drucker seine bisherigen Einstellungen.</translation>
    </message>
    <message>
        <source>WS98070030</source>
        <translation>Um mit der Einrichtung fortzufahren, klicken Sie auf „Fortsetzen“.</translation>
    </message>
    <message>
        <source>WS98070040</source>
        <translation>Um die Einrichtung zu beenden, klicken Sie auf „Beenden“.</translation>
    </message>
    <message>
        <source>WS99010090</source>
        <translation>Fortsetzen</translation>
    </message>
    <message>
        <source>WS99010030</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>WS05060010</source>
        <translation>Dieses Netzwerk ist nicht geschützt</translation>
    </message>
    <message>
        <source>WS05060040</source>
        <translation>Netzwerkname:</translation>
    </message>
    <message>
        <source>WS05060020</source>
        <translation>Daten in diesem Netzwerk werden unverschlüsselt übertragen.</translation>
    </message>
    <message>
        <source>WS05060021</source>
        <translation>Andere in der Nähe können mitlesen, was Ihr Drucker sendet und empfängt.</translation>
    </message>
    <message>
        <source>WS05060030</source>
        <translation>Klicken Sie auf „OK“, um dieses Netzwerk trotzdem zu verwenden, oder auf „Abbrechen“, um ein anderes zu wählen.</translation>
    </message>
    <message>
        <source>WS99010010</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>WS99010020</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>WS98160010</source>
        <translation>Der Drucker ist nicht erreichbar</translation>
    </message>
    <message>
        <source>WS98160020</source>
        <translation>Der Computer konnte den Drucker über das USB-Kabel nicht erreichen.</translation>
    </message>
    <message>
        <source>WS98160030</source>
        <translation>Prüfen Sie, ob der Drucker eingeschaltet und mit dem USB-Kabel an diesen Computer angeschlossen ist, und versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>WS98050010</source>
        <translation>Der Netzwerkschlüssel hat die falsche Länge</translation>
    </message>
    <message>
        <source>WS98050020</source>
        <translation>Ein WEP-Netzwerkschlüssel muss eines davon sein:</translation>
    </message>
    <message>
        <source>WS98050030</source>
        <translation>5 oder 13 Zeichen (Buchstaben, Ziffern und Sonderzeichen) oder</translation>
    </message>
    <message>
        <source>WS98050060</source>
        <translation>10 oder 26 Hexadezimalziffern (0–9 und A–F).</translation>
    </message>
    <message>
        <source>WS98050040</source>
        <translation>Den Schlüssel finden Sie in den Einstellungen Ihres WLAN-Routers.</translation>
    </message>
    <message>
        <source>WS98050050</source>
        <translation>Bitte geben Sie ihn erneut ein.</translation>
    </message>
    <message>
        <source>WS98060010</source>
        <translation>Der Netzwerkschlüssel enthält unzulässige Zeichen</translation>
    </message>
    <message>
        <source>WS98060020</source>
        <translation>Ein WEP-Netzwerkschlüssel mit 10 oder 26 Zeichen besteht aus Hexadezimalziffern.</translation>
    </message>
    <message>
        <source>WS98060030</source>
        <translation>Verwenden Sie nur die Ziffern 0 bis 9</translation>
    </message>
    <message>
        <source>WS98060040</source>
        <translation>und die Buchstaben A bis F.</translation>
    </message>
    <message>
        <source>WS98060050</source>
        <translation>Den Schlüssel finden Sie in den Einstellungen Ihres WLAN-Routers.</translation>
    </message>
    <message>
        <source>WS98060060</source>
        <translation>Bitte geben Sie ihn erneut ein.</translation>
    </message>
    <message>
        <source>WS98100010</source>
        <translation>Der Netzwerkschlüssel hat die falsche Länge</translation>
    </message>
    <message>
        <source>WS98100020</source>
        <translation>Ein WPA-Netzwerkschlüssel hat 8 bis 63 Zeichen oder genau 64 Hexadezimalziffern. Bitte prüfen Sie den Schlüssel und geben Sie ihn erneut ein.</translation>
    </message>
    <message>
        <source>WS05030010</source>
        <translation>Der Drucker sucht nach drahtlosen Netzwerken. Das kann eine Minute dauern …</translation>
    </message>
    <message>
        <source>WS08010010</source>
        <translation>Die Einstellungen werden an den Drucker gesendet. Bitte warten …</translation>
    </message>
    <message>
        <source>WS01000010</source>
        <translation>WLAN-Einrichtung über USB</translation>
    </message>
    <message>
        <source>WS98170010</source>
        <translation>Das WLAN dieses Druckers ist nicht verfügbar.</translation>
    </message>
    <message>
        <source>WS98170020</source>
        <translation>Schließen Sie den Drucker stattdessen mit einem USB-Kabel oder an ein kabelgebundenes Netzwerk an.</translation>
    </message>
    <message>
        <source>WS02010020</source>
        <translation>Dieses Programm verbindet Ihren Drucker mit Ihrem WLAN. Es sendet die Einstellungen über das USB-Kabel; lassen Sie den Drucker daher angeschlossen und eingeschaltet.</translation>
    </message>
    <message>
        <source>WS01000040</source>
        <translation>1.0.0</translation>
    </message>
    <message>
        <source>WS02010010</source>
        <translation>Willkommen</translation>
    </message>
    <message>
        <source>WS05040020</source>
        <translation>Diese Netzwerke kann Ihr Drucker sehen. Wählen Sie das Netzwerk, mit dem er sich verbinden soll, und klicken Sie auf „Weiter“.</translation>
    </message>
    <message>
        <source>WS99010070</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>WS99010100</source>
        <translation>Erweitert …</translation>
    </message>
    <message>
        <source>WS99010130</source>
        <translation>Wie finde ich meinen Netzwerknamen?</translation>
    </message>
    <message>
        <source>WS05040080</source>
        <translation>Netzwerk mit Zugangspunkt (Router)</translation>
    </message>
    <message>
        <source>WS05040090</source>
        <translation>Direkte Verbindung zwischen Geräten (Ad-hoc)</translation>
    </message>
    <message>
        <source>WS05040100</source>
        <translation>Ihr Netzwerk ist nicht in der Liste? Klicken Sie auf „Erweitert“, um seinen Namen selbst einzugeben.</translation>
    </message>
    <message>
        <source>WS05040010</source>
        <translation>Drahtloses Netzwerk wählen</translation>
    </message>
    <message>
        <source>WS05040030</source>
        <translation>Art</translation>
    </message>
    <message>
        <source>WS05040040</source>
        <translation>Netzwerkname</translation>
    </message>
    <message>
        <source>WS05040050</source>
        <translation>Kanal</translation>
    </message>
    <message>
        <source>WS05040200</source>
        <translation>Frequenzband</translation>
    </message>
    <message>
        <source>WS05040070</source>
        <translation>Signal</translation>
    </message>
    <message>
        <source>WS05040210</source>
        <translation>2,4 GHz</translation>
    </message>
    <message>
        <source>WS05040220</source>
        <translation>5 GHz</translation>
    </message>
    <message>
        <source>WS05040230</source>
        <translation>2,4 GHz und 5 GHz</translation>
    </message>
    <message>
        <source>WS99010050</source>
        <translation>Weiter</translation>
    </message>
    <message>
        <source>WS99010040</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>WS99010060</source>
        <translation>Hilfe</translation>
    </message>
</context>
</TS>
