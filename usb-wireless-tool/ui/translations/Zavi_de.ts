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
        <translation>Ein WPA-Netzwerkschlüssel hat 8 bis 63 Zeichen. Bitte prüfen Sie den Schlüssel und geben Sie ihn erneut ein.</translation>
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
    <message>
        <source>WS51000020</source>
        <translation>Das Netzwerk dieses Computers verwenden?</translation>
    </message>
    <message>
        <source>WS51000030</source>
        <translation>Dieser Computer ist mit einem WLAN verbunden. Der Drucker kann demselben Netzwerk mit denselben Sicherheitseinstellungen beitreten.</translation>
    </message>
    <message>
        <source>WS51000040</source>
        <translation>Netzwerkname:</translation>
    </message>
    <message>
        <source>WS51000050</source>
        <translation>Was möchten Sie tun?</translation>
    </message>
    <message>
        <source>WS51000060</source>
        <translation>Den Drucker in diesem Netzwerk einrichten</translation>
    </message>
    <message>
        <source>WS51000070</source>
        <translation>Ein anderes Netzwerk wählen</translation>
    </message>
    <message>
        <source>WS51000010</source>
        <translation>Netzwerk dieses Computers</translation>
    </message>
    <message>
        <source>WS43000010</source>
        <translation>Netzwerkschlüssel eingeben</translation>
    </message>
    <message>
        <source>WS43000020</source>
        <translation>Geben Sie den Schlüssel (das Passwort) des WLANs ein. Groß- und Kleinbuchstaben werden unterschieden.</translation>
    </message>
    <message>
        <source>WS06000050</source>
        <translation>Netzwerkschlüssel:</translation>
    </message>
    <message>
        <source>WS43000000</source>
        <translation>Netzwerkschlüssel</translation>
    </message>
    <message>
        <source>WS99010140</source>
        <translation>Wo finde ich den Netzwerkschlüssel?</translation>
    </message>
    <message>
        <source>WS06000020</source>
        <translation>Sicherheit des Netzwerks wählen</translation>
    </message>
    <message>
        <source>WS06000070</source>
        <translation>Netzwerkname:</translation>
    </message>
    <message>
        <source>WS06000030</source>
        <translation>Authentifizierung:</translation>
    </message>
    <message>
        <source>WS06000080</source>
        <translation>Innere Authentifizierung:</translation>
    </message>
    <message>
        <source>WS06000040</source>
        <translation>Verschlüsselung:</translation>
    </message>
    <message>
        <source>WS06000010</source>
        <translation>Sicherheit</translation>
    </message>
    <message>
        <source>WS44000020</source>
        <translation>Wählen Sie, wie sich der Drucker ausweist und das Netzwerk prüft</translation>
    </message>
    <message>
        <source>WS44000030</source>
        <translation>Netzwerkname:</translation>
    </message>
    <message>
        <source>WS44000040</source>
        <translation>Client-Zertifikat:</translation>
    </message>
    <message>
        <source>WS44000050</source>
        <translation>Prüfung des Serverzertifikats:</translation>
    </message>
    <message>
        <source>WS44000060</source>
        <translation>Server-ID:</translation>
    </message>
    <message>
        <source>WS44000010</source>
        <translation>Zertifikate</translation>
    </message>
    <message>
        <source>WS44000051</source>
        <translation>Nicht prüfen</translation>
    </message>
    <message>
        <source>WS44000052</source>
        <translation>Mit dem CA-Zertifikat prüfen</translation>
    </message>
    <message>
        <source>WS44000053</source>
        <translation>Mit dem CA-Zertifikat und der Server-ID prüfen</translation>
    </message>
    <message>
        <source>WS21000020</source>
        <translation>Benutzer-ID und Passwort eingeben</translation>
    </message>
    <message>
        <source>WS21000030</source>
        <translation>Netzwerkname:</translation>
    </message>
    <message>
        <source>WS21000040</source>
        <translation>Mit diesen Angaben meldet das Netzwerk den Drucker an. Ihr Netzwerkadministrator sagt Ihnen, was Sie eingeben müssen.</translation>
    </message>
    <message>
        <source>WS21000050</source>
        <translation>Benutzer-ID:</translation>
    </message>
    <message>
        <source>WS21000060</source>
        <translation>Passwort:</translation>
    </message>
    <message>
        <source>WS21000010</source>
        <translation>Benutzer-ID und Passwort</translation>
    </message>
    <message>
        <source>WS05020020</source>
        <translation>Namen des WLANs eingeben</translation>
    </message>
    <message>
        <source>WS05020030</source>
        <translation>Netzwerkname (SSID):</translation>
    </message>
    <message>
        <source>WS05020010</source>
        <translation>Netzwerkname</translation>
    </message>
    <message>
        <source>WS07000020</source>
        <translation>Prüfen Sie die Einstellungen, bevor sie an den Drucker gesendet werden</translation>
    </message>
    <message>
        <source>WS07000090</source>
        <translation>Netzwerkname:</translation>
    </message>
    <message>
        <source>WS07000060</source>
        <translation>Verbindung:</translation>
    </message>
    <message>
        <source>WS07000230</source>
        <translation>Authentifizierung:</translation>
    </message>
    <message>
        <source>WS07000280</source>
        <translation>Innere Authentifizierung:</translation>
    </message>
    <message>
        <source>WS07000240</source>
        <translation>Verschlüsselung:</translation>
    </message>
    <message>
        <source>WS07000270</source>
        <translation>IP-Adresse ändern…</translation>
    </message>
    <message>
        <source>WS07000010</source>
        <translation>Einstellungen bestätigen</translation>
    </message>
    <message>
        <source>WS07000190</source>
        <translation>IP-Adresse:</translation>
    </message>
    <message>
        <source>WS07000200</source>
        <translation>Subnetzmaske:</translation>
    </message>
    <message>
        <source>WS07000210</source>
        <translation>Gateway:</translation>
    </message>
    <message>
        <source>WS07000150</source>
        <translation>Automatisch (DHCP)</translation>
    </message>
    <message>
        <source>WS07000080</source>
        <translation>Ad hoc</translation>
    </message>
    <message>
        <source>WS07000220</source>
        <translation>Kanal</translation>
    </message>
    <message>
        <source>WS07000070</source>
        <translation>Über einen Zugangspunkt</translation>
    </message>
    <message>
        <source>WS04000020</source>
        <translation>Wie soll der Drucker seine IP-Adresse erhalten?</translation>
    </message>
    <message>
        <source>WS04000030</source>
        <translation>Automatisch (DHCP)</translation>
    </message>
    <message>
        <source>WS04000050</source>
        <translation>Diese feste IP-Adresse verwenden:</translation>
    </message>
    <message>
        <source>WS04000060</source>
        <translation>IP-Adresse:</translation>
    </message>
    <message>
        <source>WS04000070</source>
        <translation>Subnetzmaske:</translation>
    </message>
    <message>
        <source>WS04000080</source>
        <translation>Gateway:</translation>
    </message>
    <message>
        <source>WS04000010</source>
        <translation>IP-Adresse</translation>
    </message>
    <message>
        <source>WS46000330</source>
        <translation>Der Drucker konnte das Netzwerk nicht finden.</translation>
    </message>
    <message>
        <source>WS46000340</source>
        <translation>Prüfen Sie, ob Ihr WLAN-Router eingeschaltet und in Reichweite des Druckers ist.</translation>
    </message>
    <message>
        <source>WS46000350</source>
        <translation>Klicken Sie dann auf „Erneut versuchen“ und wählen Sie das Netzwerk noch einmal.</translation>
    </message>
    <message>
        <source>WS46000430</source>
        <translation>Das Netzwerk hat den Netzwerkschlüssel nicht angenommen.</translation>
    </message>
    <message>
        <source>WS46000440</source>
        <translation>Prüfen Sie den Netzwerkschlüssel und die Sicherheitseinstellungen Ihres WLAN-Routers und klicken Sie dann auf „Erneut versuchen“.</translation>
    </message>
    <message>
        <source>WS46000530</source>
        <translation>Das Netzwerk hat die Anmeldung des Druckers abgelehnt.</translation>
    </message>
    <message>
        <source>WS46000540</source>
        <translation>Klären Sie Benutzer-ID, Passwort und Zertifikate mit Ihrem Netzwerkadministrator und klicken Sie dann auf „Erneut versuchen“.</translation>
    </message>
    <message>
        <source>WS46000630</source>
        <translation>Der Drucker hat in diesem Netzwerk keine IP-Adresse erhalten.</translation>
    </message>
    <message>
        <source>WS46000640</source>
        <translation>Prüfen Sie die Einstellungen der IP-Adresse und klicken Sie dann auf „Erneut versuchen“.</translation>
    </message>
    <message>
        <source>WS46000230</source>
        <translation>Der Drucker konnte keine Verbindung zum WLAN herstellen.</translation>
    </message>
    <message>
        <source>WS46000240</source>
        <translation>Prüfen Sie den Netzwerknamen und die Sicherheitseinstellungen.</translation>
    </message>
    <message>
        <source>WS46000250</source>
        <translation>Wenn Ihr Router nur bekannte Geräte zulässt, tragen Sie dort die Adresse des Druckers ein:</translation>
    </message>
    <message>
        <source>WS46000280</source>
        <translation>MAC-Adresse: </translation>
    </message>
    <message>
        <source>WS46000260</source>
        <translation>Klicken Sie dann auf „Erneut versuchen“.</translation>
    </message>
    <message>
        <source>WS46000020</source>
        <translation>Der Drucker konnte dem Netzwerk nicht beitreten</translation>
    </message>
    <message>
        <source>WS46000010</source>
        <translation>Einrichtung fehlgeschlagen</translation>
    </message>
    <message>
        <source>WS99010150</source>
        <translation>Erneut versuchen</translation>
    </message>
    <message>
        <source>WS99020100</source>
        <translation>Offenes System</translation>
    </message>
    <message>
        <source>WS99020110</source>
        <translation>Gemeinsamer Schlüssel</translation>
    </message>
    <message>
        <source>WS99020120</source>
        <translation>WPA Personal</translation>
    </message>
    <message>
        <source>WS99020160</source>
        <translation>LEAP</translation>
    </message>
    <message>
        <source>WS99020170</source>
        <translation>EAP-FAST</translation>
    </message>
    <message>
        <source>WS99020180</source>
        <translation>PEAP</translation>
    </message>
    <message>
        <source>WS99020190</source>
        <translation>EAP-TTLS</translation>
    </message>
    <message>
        <source>WS99020500</source>
        <translation>EAP-TLS</translation>
    </message>
    <message>
        <source>WS99020600</source>
        <translation>WPA2 Personal</translation>
    </message>
    <message>
        <source>WS99020700</source>
        <translation>WPA/WPA2 Personal</translation>
    </message>
    <message>
        <source>WS99030100</source>
        <translation>Keine</translation>
    </message>
    <message>
        <source>WS99030130</source>
        <translation>CHAP</translation>
    </message>
    <message>
        <source>WS99030140</source>
        <translation>MS-CHAP</translation>
    </message>
    <message>
        <source>WS99030120</source>
        <translation>MS-CHAPv2</translation>
    </message>
    <message>
        <source>WS99030150</source>
        <translation>PAP</translation>
    </message>
    <message>
        <source>WS99030110</source>
        <translation>GTC</translation>
    </message>
    <message>
        <source>WS99020200</source>
        <translation>Keine</translation>
    </message>
    <message>
        <source>WS99020210</source>
        <translation>WEP</translation>
    </message>
    <message>
        <source>WS99020220</source>
        <translation>TKIP</translation>
    </message>
    <message>
        <source>WS99020230</source>
        <translation>AES</translation>
    </message>
    <message>
        <source>WS99020240</source>
        <translation>Dynamisches WEP</translation>
    </message>
    <message>
        <source>WS99020250</source>
        <translation>TKIP oder AES (automatisch)</translation>
    </message>
    <message>
        <source>WS01000050</source>
        <translation>Der Drucker am USB-Kabel wird gesucht …</translation>
    </message>
</context>
</TS>
