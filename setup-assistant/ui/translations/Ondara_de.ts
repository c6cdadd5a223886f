<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>QN</name>
    <message>
        <source>BTN_NEXT</source>
        <translation>&amp;Weiter</translation>
    </message>
    <message>
        <source>BTN_CANCEL</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>BTN_CLOSE</source>
        <translation>&amp;Schließen</translation>
    </message>
    <message>
        <source>BTN_OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>BTN_WEB</source>
        <translation>&amp;Hilfeseite öffnen</translation>
    </message>
    <message>
        <source>USAGEINFORMATION_TITLE</source>
        <translation>Nutzungsinformationen</translation>
    </message>
    <message>
        <source>USAGEINFORMATION_DESCRIPTION</source>
        <translation>Bitte lesen Sie die folgende Datenschutzerklärung.</translation>
    </message>
    <message>
        <source>USAGEINFORMATION_BUTTON</source>
        <translation>Informationen über die Installation senden, um unsere Produkte zu verbessern</translation>
    </message>
    <message>
        <source>USAGEINFORMATION_AGREE_BUTTON</source>
        <translation>Ich akzeptiere die Bedingungen der Datenschutzerklärung</translation>
    </message>
    <message>
        <source>AGREEMENT_SENTENCE_1</source>
        <translation>Wir erfassen, welche Verbindungsart und welches Modell Sie bei der Installation wählen.</translation>
    </message>
    <message>
        <source>AGREEMENT_SENTENCE_2</source>
        <translation>Die Informationen enthalten keine Namen, Adressen oder Kennwörter.</translation>
    </message>
    <message>
        <source>AGREEMENT_SENTENCE_3</source>
        <translation>Sie werden nur gesendet, wenn Sie es mit dem Kästchen unten erlauben.</translation>
    </message>
    <message>
        <source>AGREEMENT_SENTENCE_4</source>
        <translation>Sie können Ihre Antwort beim nächsten Start dieses Programms ändern.</translation>
    </message>
    <message>
        <source>AGREEMENT_SENTENCE_5</source>
        <translation>Die Informationen werden höchstens 72 Stunden aufbewahrt, bevor sie gesendet werden.</translation>
    </message>
    <message>
        <source>INST_TXT_MODEL</source>
        <translation>Modell auswählen</translation>
    </message>
    <message>
        <source>INST_TXT_MODEL_DESC</source>
        <translation>Wählen Sie das Modell, das Sie einrichten möchten.</translation>
    </message>
    <message>
        <source>INST_TXT_CONNECTIONTYPE</source>
        <translation>Verbindungsart</translation>
    </message>
    <message>
        <source>INST_TXT_CONNECTIONTYPE_DESC</source>
        <translation>Wählen Sie, wie das Gerät mit diesem Computer verbunden ist.</translation>
    </message>
    <message>
        <source>INST_TXT_WIFI</source>
        <translation>Drahtlose Netzwerkverbindung (WLAN)</translation>
    </message>
    <message>
        <source>INST_TXT_ETHERNET</source>
        <translation>Kabelgebundene Netzwerkverbindung (Ethernet)</translation>
    </message>
    <message>
        <source>INST_TXT_USB</source>
        <translation>Lokale Verbindung (USB)</translation>
    </message>
    <message>
        <source>INST_TXT_BLUETOOTH</source>
        <translation>Bluetooth-Verbindung</translation>
    </message>
    <message>
        <source>INST_TXT_WIFI_Option</source>
        <translation>Drahtlose Netzwerkverbindung (Option)</translation>
    </message>
    <message>
        <source>INST_TXT_DEVLIST</source>
        <translation>Gerät auswählen</translation>
    </message>
    <message>
        <source>INST_TXT_DEVICE</source>
        <translation>Gerät</translation>
    </message>
    <message>
        <source>INST_TXT_CONNECTION</source>
        <translation>Verbindung</translation>
    </message>
    <message>
        <source>INST_TXT_IPADDRESS</source>
        <translation>IP-Adresse</translation>
    </message>
    <message>
        <source>INST_TXT_REFRESH</source>
        <translation>A&amp;ktualisieren</translation>
    </message>
    <message>
        <source>INST_WAIT</source>
        <translation>Geräte werden gesucht …</translation>
    </message>
    <message>
        <source>KOC_LOG_TITLE</source>
        <translation>Produktforschungsprogramm</translation>
    </message>
    <message>
        <source>KOC_LOG_DESC</source>
        <translation>Ihr Gerät kann Nutzungsinformationen senden, die uns helfen, unsere Produkte zu verbessern.</translation>
    </message>
    <message>
        <source>KOC_LOG_POLICYLINK</source>
        <translation>Datenschutzerklärung</translation>
    </message>
    <message>
        <source>KOC_LOG_CUSTOMIZE_BTN</source>
        <translation>An&amp;passen …</translation>
    </message>
    <message>
        <source>KOC_LOG_ENABLE_MESSAGE</source>
        <translation>Das Programm einschalten?</translation>
    </message>
    <message>
        <source>KOC_LOG_DISABLE_MESSAGE</source>
        <translation>Das Programm ausschalten?</translation>
    </message>
    <message>
        <source>APP_MENU_SETTING</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>INST_TXT_ALERT_OSMAX</source>
        <translation>Die Treiber auf diesem Medium unterstützen %1 noch nicht.
Bitte suchen Sie auf der Website des Druckerherstellers nach Treibern für Ihr System.</translation>
    </message>
    <message>
        <source>INST_TXT_ALERT_OSMIN</source>
        <translation>Auf diesem Computer läuft %1; die Treiber auf diesem Medium benötigen Version %@ oder neuer.
Bitte aktualisieren Sie Ihr System und starten Sie die Einrichtung dann erneut.</translation>
    </message>
    <message>
        <source>INST_TXT_ALERT_WIFI_DEVICENOTFOUND</source>
        <translation>Im Netzwerk wurde kein Drucker gefunden.

</translation>
    </message>
    <message>
        <source>INST_TXT_ALERT_DEVICENOTFOUND_DESC1</source>
        <translation>Über USB wurde kein Drucker gefunden.</translation>
    </message>
    <message>
        <source>INST_TXT_ALERT_DEVICENOTFOUND_DESC2</source>
        <translation>Prüfen Sie, ob das USB-Kabel an beiden Enden eingesteckt ist.</translation>
    </message>
    <message>
        <source>INST_TXT_ALERT_DEVICENOTFOUND_DESC3</source>
        <translation>Klicken Sie auf „Hilfeseite öffnen“, um zu lesen, wie Sie den Drucker mit Ihrem Netzwerk verbinden.

</translation>
    </message>
    <message>
        <source>INST_TXT_ALERT_DEVICENOTFOUND</source>
        <translation>Kein Gerät gefunden</translation>
    </message>
    <message>
        <source>INST_TXT_ALERT_CONFIRM_DEVICENOTFOUND_WIFI</source>
        <translation>Stellen Sie sicher, dass der Drucker eingeschaltet und verbunden ist, und suchen Sie dann mit „Aktualisieren“ erneut.</translation>
    </message>
    <message>
        <source>BS_BTN_KVE</source>
        <translation>Veltro Editor</translation>
    </message>
    <message>
        <source>KVE_DESC1_TEXT</source>
        <translation>Mit Veltro Editor erstellen, bearbeiten und drucken Sie Etiketten. Zum Herunterladen und Installieren ist eine Internetverbindung nötig.</translation>
    </message>
    <message>
        <source>BS_BTN_PRA</source>
        <translation>Printaro</translation>
    </message>
    <message>
        <source>PRINTARO_DESC1_TEXT</source>
        <translation>Mit Printaro drucken und scannen Sie und führen Arbeitsabläufe an Ihrem Drucker aus. Zum Herunterladen und Installieren ist eine Internetverbindung nötig.</translation>
    </message>
    <message>
        <source>PRINTARO_BTN</source>
        <translation>&amp;Downloadseite öffnen</translation>
    </message>
    <message>
        <source>INST_TXT_ALERT_FIRMUPDATE_TITLE</source>
        <translation>Firmware-Aktualisierung verfügbar</translation>
    </message>
    <message>
        <source>INST_TXT_ALERT_FIRMUPDATE_DESC</source>
        <translation>Für Ihren Drucker ist neue Firmware verfügbar. Klicken Sie auf „Aktualisieren“, um sie herunterzuladen und zu installieren.</translation>
    </message>
    <message>
        <source>BTN_UPDATE</source>
        <translation>A&amp;ktualisieren</translation>
    </message>
    <message>
        <source>INST_TITLE_ALERT_ERROR_FIRMUPDATE</source>
        <translation>Firmware-Aktualisierung fehlgeschlagen</translation>
    </message>
    <message>
        <source>INST_DESCRIPTOIN_ALERT_ERROR_FIRMUPDATE</source>
        <translation>Das Update konnte nicht geladen werden. Prüfen Sie die Netzwerkverbindung und versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>AGREEMENT_TITLE</source>
        <translation>Datenschutzerklärung</translation>
    </message>
    <message>
        <source>AGREEMENT_DESCRIPTION</source>
        <translation>Diese Datenschutzerklärung betrifft die Informationen, die dieser Einrichtungsassistent beim Installieren Ihres Druckers erfasst.</translation>
    </message>
    <message>
        <source>INST_TXT_MOBILEAPP2_DOWNLOAD_DESC</source>
        <translation>Scannen Sie den QR-Code mit Ihrem Smartphone oder Tablet, um die App zu laden, und richten Sie den Drucker dann darin ein.</translation>
    </message>
    <message>
        <source>INST_MOBILEAPP_DOWNLOAD_TITLE</source>
        <translation>Mit dem Smartphone einrichten</translation>
    </message>
    <message>
        <source>INST_TXT_ALERT_OS</source>
        <translation>Diese Systemversion wird nicht unterstützt.
Die Software kann nicht installiert werden.</translation>
    </message>
    <message>
        <source>APP_MENU_ABOUT</source>
        <translation>Über Ondara</translation>
    </message>
    <message>
        <source>APP_MENU_FILE</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>APP_MENU_HELP</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>APP_MENU_QUIT</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>INST_TXT_SETUPCOMPLETE</source>
        <translation>Einrichtung abgeschlossen</translation>
    </message>
    <message>
        <source>INST_TXT_SETUPCOMPLETE_DESC</source>
        <translation>Der Druckertreiber ist installiert. Sie können jetzt aus Ihren Anwendungen drucken.</translation>
    </message>
    <message>
        <source>BS_BTN_ONLINEREGIST</source>
        <translation>Drucker online registrieren</translation>
    </message>
    <message>
        <source>INST_TXT_INSTALL_FAILED_STATUS</source>
        <translation>Das Installationsprogramm %1 endete mit dem Status %2.</translation>
    </message>
    <message>
        <source>INST_TXT_INSTALL_STOPPED</source>
        <translation>Das Installationsprogramm %1 wurde vor dem Ende angehalten.</translation>
    </message>
    <message>
        <source>INST_TXT_INSTALL_NOT_STARTED</source>
        <translation>Das Installationsprogramm konnte nicht gestartet werden.</translation>
    </message>
    <message>
        <source>INST_TXT_ALERT_INSTALL_FAILED</source>
        <translation>Der Treiber konnte nicht installiert werden.</translation>
    </message>
    <message>
        <source>BTN_RETRY</source>
        <translation>&amp;Erneut versuchen</translation>
    </message>
    <message>
        <source>INST_TXT_INSTALLING</source>
        <translation>Der Treiber wird installiert ...</translation>
    </message>
    <message>
        <source>INST_TXT_CONNECTION_WIRELESS</source>
        <translation>WLAN</translation>
    </message>
    <message>
        <source>INST_TXT_CONNECTION_WIRED</source>
        <translation>Kabelnetzwerk</translation>
    </message>
    <message>
        <source>INST_TXT_LOCATION</source>
        <translation>Standort</translation>
    </message>
    <message>
        <source>INST_TXT_DEVLIST_DESC</source>
        <translation>Wählen Sie Ihren Drucker in der Liste und klicken Sie auf „Weiter“. Fehlt er, prüfen Sie, ob er eingeschaltet ist, und klicken Sie auf „Aktualisieren“, oder fügen Sie ihn über seine Adresse hinzu.</translation>
    </message>
    <message>
        <source>INST_TXT_ADD_BY_ADDRESS</source>
        <translation>Über A&amp;dresse hinzufügen …</translation>
    </message>
    <message>
        <source>INST_TXT_DEVLIST_SEARCHING</source>
        <translation>Geräte werden gesucht …</translation>
    </message>
    <message>
        <source>INST_TXT_DEVLIST_EMPTY</source>
        <translation>Keine Geräte gefunden</translation>
    </message>
    <message>
        <source>INST_TXT_ASKING_ADDRESS</source>
        <translation>Das Gerät unter %1 wird abgefragt …</translation>
    </message>
    <message>
        <source>INST_TXT_ADDRESS_NOT_RESOLVED</source>
        <translation>Für %1 ist keine Adresse bekannt. Prüfen Sie den Namen und versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>INST_TXT_ADDRESS_NO_ANSWER</source>
        <translation>Unter %1 hat kein Gerät geantwortet. Prüfen Sie, ob der Drucker eingeschaltet und mit dem Netzwerk verbunden ist, und prüfen Sie die Adresse.</translation>
    </message>
    <message>
        <source>INST_TXT_ADDRESS_OTHER_MODEL</source>
        <translation>Das Gerät unter %1 ist ein %2. Diese Software richtet andere Modelle ein.</translation>
    </message>
    <message>
        <source>INST_TXT_ADDRESS_OTHER_CONNECTION</source>
        <translation>Der %2 unter %1 ist anders verbunden als mit der Verbindungsart, die Sie gewählt haben.</translation>
    </message>
    <message>
        <source>INST_TXT_ADDRESS_NOT_ADDED</source>
        <translation>Das Gerät wurde nicht hinzugefügt</translation>
    </message>
    <message>
        <source>INST_TXT_ADD_BY_ADDRESS_TITLE</source>
        <translation>Über Adresse hinzufügen</translation>
    </message>
    <message>
        <source>INST_TXT_ADD_BY_ADDRESS_PROMPT</source>
        <translation>Hostname oder IP-Adresse des Druckers:</translation>
    </message>
    <message>
        <source>INST_TXT_ADD_BY_ADDRESS_HINT</source>
        <translation>Zum Beispiel drucker.local, 192.168.1.20 oder fd00::20</translation>
    </message>
    <message>
        <source>BTN_ADD</source>
        <translation>&amp;Hinzufügen</translation>
    </message>
    <message>
        <source>INST_TXT_FIRMUPDATE_DEVICE</source>
        <translation>Drucker: %1</translation>
    </message>
    <message>
        <source>INST_TXT_FIRMUPDATE_PART_BOTH</source>
        <translation>Firmware %1: Version %2 installiert, Version %3 verfügbar</translation>
    </message>
    <message>
        <source>INST_TXT_FIRMUPDATE_PART_OFFERED</source>
        <translation>Firmware %1: Version %2 verfügbar</translation>
    </message>
    <message>
        <source>INST_TXT_FIRMUPDATE_PART_INSTALLED</source>
        <translation>Firmware %1: Version %2 installiert</translation>
    </message>
    <message>
        <source>INST_TXT_FIRMUPDATE_ERROR_STORE</source>
        <translation>Das Update konnte nicht in Ihrem Download-Ordner gespeichert werden. Prüfen Sie, ob der Ordner besteht und genug Speicherplatz frei ist, und versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>INST_TXT_FIRMUPDATE_ERROR_IMAGE</source>
        <translation>Das geladene Update konnte nicht geöffnet werden; es ist vielleicht beschädigt. Versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>INST_TXT_FIRMUPDATE_ERROR_PACKAGE</source>
        <translation>Das geladene Update enthält kein Installationspaket. Versuchen Sie es später erneut.</translation>
    </message>
    <message>
        <source>INST_TXT_FIRMUPDATE_ERROR_SIGNATURE</source>
        <translation>Das geladene Update ist nicht vom Hersteller des Druckers signiert und wurde deshalb nicht installiert.</translation>
    </message>
    <message>
        <source>INST_TXT_FIRMUPDATE_ERROR_INSTALL</source>
        <translation>Das Installationsprogramm wurde nicht beendet; das Update-Programm ist daher nicht installiert. Versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>INST_TXT_FIRMUPDATE_DOWNLOADING</source>
        <translation>Das Update wird geladen: %1 %</translation>
    </message>
    <message>
        <source>INST_TXT_FIRMUPDATE_INSTALLING</source>
        <translation>Das Update-Programm wird installiert …</translation>
    </message>
    <message>
        <source>INST_TXT_FIRMUPDATE_DONE</source>
        <translation>Das Firmware-Update-Programm ist installiert. Starten Sie es, um Ihren Drucker zu aktualisieren, und klicken Sie dann auf „Weiter“.</translation>
    </message>
    <message>
        <source>INST_TXT_FIRMUPDATE_FAILED</source>
        <translation>Das Update ist fehlgeschlagen. %1</translation>
    </message>
    <message>
        <source>INST_TXT_MOBILEAPP_QRCODE</source>
        <translation>QR-Code, der zur mobilen App führt</translation>
    </message>
    <message>
        <source>INST_TXT_ADDRESS_UNKNOWN_MODEL</source>
        <translation>Das Gerät unter %1 gibt sein Modell nicht an und kann daher hier nicht eingerichtet werden.</translation>
    </message>
    <message>
        <source>INST_TXT_DEVLIST_DESC_USB</source>
        <translation>Wählen Sie Ihren Drucker in der Liste und klicken Sie auf „Weiter“. Fehlt er, prüfen Sie, ob er eingeschaltet und das USB-Kabel an beiden Enden eingesteckt ist, und klicken Sie dann auf „Aktualisieren“.</translation>
    </message>
    <message>
        <source>BTN_PRINT_TEST_PAGE</source>
        <translation>&amp;Testseite drucken</translation>
    </message>
    <message>
        <source>INST_TXT_PRINTER_ADDING</source>
        <translation>Der Drucker „%1“ wird auf diesem Computer eingerichtet …</translation>
    </message>
    <message>
        <source>INST_TXT_PRINTER_NO_DRIVER</source>
        <translation>Der Drucker „%1“ wurde nicht eingerichtet: Das Treiberpaket enthält keinen Treiber für ihn, und er bietet kein treiberloses Drucken. Richten Sie ihn in den Druckereinstellungen des Systems mit einem Treiber des Druckerherstellers ein.</translation>
    </message>
    <message>
        <source>INST_TXT_PRINTER_ADDED</source>
        <translation>Der Drucker „%1“ ist bereit: Er wurde auf diesem Computer als „%2“ eingerichtet.</translation>
    </message>
    <message>
        <source>INST_TXT_PRINTER_REUSED</source>
        <translation>Der Drucker „%1“ war auf diesem Computer bereits als „%2“ eingerichtet. Dieser Drucker wird verwendet.</translation>
    </message>
    <message>
        <source>INST_TXT_PRINTER_NOT_PERMITTED</source>
        <translation>Der Drucker „%1“ konnte nicht eingerichtet werden: Ihr Benutzerkonto darf keine Drucker verwalten. Bitten Sie einen Administrator um Rechte zur Druckerverwaltung (die Gruppe lpadmin) und wählen Sie dann „Erneut versuchen“.</translation>
    </message>
    <message>
        <source>INST_TXT_PRINTER_UNREACHABLE</source>
        <translation>Der Drucker „%1“ konnte nicht eingerichtet werden: Der Druckdienst dieses Computers (CUPS) antwortet nicht. Starten Sie ihn und wählen Sie dann „Erneut versuchen“.</translation>
    </message>
    <message>
        <source>INST_TXT_PRINTER_FAILED</source>
        <translation>Der Drucker „%1“ konnte nicht eingerichtet werden. Der Druckdienst meldete:</translation>
    </message>
    <message>
        <source>INST_TXT_TESTPAGE_PRINTING</source>
        <translation>Die Testseite wird gedruckt …</translation>
    </message>
    <message>
        <source>INST_TXT_TESTPAGE_PRINTED</source>
        <translation>Die Testseite wurde gedruckt.</translation>
    </message>
    <message>
        <source>INST_TXT_TESTPAGE_WAITING</source>
        <translation>Die Testseite wurde gesendet und wartet noch auf den Druck. Die Warteschlange des Druckers in den Druckereinstellungen des Systems zeigt, wie es weitergeht.</translation>
    </message>
    <message>
        <source>INST_TXT_TESTPAGE_FAILED</source>
        <translation>Die Testseite konnte nicht gedruckt werden. Prüfen Sie, ob der Drucker eingeschaltet und verbunden ist, und drucken Sie sie dann erneut. Der Druckdienst meldete:</translation>
    </message>
</context>
</TS>
