<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>QN</name>
    <message>
        <source>BASE_TB1</source>
        <translation>WLAN-Einrichtung</translation>
    </message>
    <message>
        <source>BASE_BH1</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>BASE_WPS</source>
        <translation>Per Tastendruck</translation>
    </message>
    <message>
        <source>BASE_BC1</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>BASE_BB1</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>BASE_BN1</source>
        <translation>Weiter</translation>
    </message>
    <message>
        <source>BASE_BF1</source>
        <translation>Fertig</translation>
    </message>
    <message>
        <source>WA4001_MS2</source>
        <translation>WLAN-Einrichtung beenden?</translation>
    </message>
    <message>
        <source>WA4001_MS3</source>
        <translation>Wenn Sie jetzt beenden, wird Ihr Gerät nicht für Ihr Funknetz eingerichtet. Sie können die Einrichtung später erneut starten.</translation>
    </message>
    <message>
        <source>WA4000_Exit_Setup_Resume_Button</source>
        <translation>Einrichtung fortsetzen</translation>
    </message>
    <message>
        <source>WA4000_Exit_Setup_Exit_Button</source>
        <translation>Einrichtung beenden</translation>
    </message>
    <message>
        <source>WA0310_Description</source>
        <translation>Der Assistent sendet den Netzwerknamen (SSID) und den Netzwerkschlüssel, die dieser Computer verwendet, an Ihr Gerät. Dazu verlässt der Computer kurz Ihr Funknetz und spricht direkt mit dem Gerät; danach verbindet er sich wieder mit Ihrem Netz. Wählen Sie die andere Möglichkeit, wenn Ihr Gerät ein anderes Netz verwenden soll.</translation>
    </message>
    <message>
        <source>WA0310_OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>WA500_Progress_Bar_Window</source>
        <translation>Die WLAN-Einstellungen werden an Ihr Gerät gesendet. Das kann einige Minuten dauern …</translation>
    </message>
    <message>
        <source>WA501_Progress_Bar_Window</source>
        <translation>Ihr Gerät wird gesucht …</translation>
    </message>
    <message>
        <source>SSW_USB_Title</source>
        <translation>Art der WLAN-Einrichtung wählen</translation>
    </message>
    <message>
        <source>SSW_USB_MainMessage</source>
        <translation>Ihr Gerät benötigt den Namen und den Schlüssel Ihres Funknetzes.</translation>
    </message>
    <message>
        <source>SSW_USB_Question</source>
        <translation>Haben Sie ein USB-Kabel, um das Gerät kurz mit diesem Computer zu verbinden?</translation>
    </message>
    <message>
        <source>SSW_USB_HaveUSB_YES</source>
        <translation>Ja, ich habe ein USB-Kabel</translation>
    </message>
    <message>
        <source>SSW_USB_HaveUSB_NO</source>
        <translation>Nein, ich habe kein USB-Kabel</translation>
    </message>
    <message>
        <source>SSW_USB_HaveUSB_YES_Note</source>
        <translation>Die Einstellungen werden über das Kabel an das Gerät gesendet. Das ist der einfachste Weg.</translation>
    </message>
    <message>
        <source>SSW_USB_HaveUSB_NO_Note</source>
        <translation>Sie geben die Einstellungen am Bedienfeld des Geräts ein oder verwenden die Taste an Ihrem Router.</translation>
    </message>
    <message>
        <source>SSW_USBCPAS_Title</source>
        <translation>Einrichtungsart wählen</translation>
    </message>
    <message>
        <source>SSW_USBCPAS_MainMessage</source>
        <translation>Wählen Sie, wie Ihr Gerät die Einstellungen Ihres Funknetzes erhält.</translation>
    </message>
    <message>
        <source>SSW_USBCPAS_SelectMethod</source>
        <translation>Einrichtungsart:</translation>
    </message>
    <message>
        <source>SSW_USBCPAS_SelectMethod_USB</source>
        <translation>Mit einem USB-Kabel</translation>
    </message>
    <message>
        <source>SSW_USBCPAS_SelectMethod_CP</source>
        <translation>Am Bedienfeld des Geräts</translation>
    </message>
    <message>
        <source>SSW_USBCPAS_SelectMethod_AS</source>
        <translation>Mit der Taste an Ihrem Router</translation>
    </message>
    <message>
        <source>SSW_CPAS_Title</source>
        <translation>Einrichtungsart wählen</translation>
    </message>
    <message>
        <source>SSW_CPAS_MainMessage</source>
        <translation>Wählen Sie, wie Ihr Gerät die Einstellungen Ihres Funknetzes erhält.</translation>
    </message>
    <message>
        <source>SSW_CPAS_SelectMethod</source>
        <translation>Einrichtungsart:</translation>
    </message>
    <message>
        <source>SSW_CPAS_SelectMethod_CP</source>
        <translation>Am Bedienfeld des Geräts</translation>
    </message>
    <message>
        <source>SSW_CPAS_SelectMethod_AS</source>
        <translation>Mit der Taste an Ihrem Router</translation>
    </message>
    <message>
        <source>IN1_LCD_Title</source>
        <translation>Verbindung am Gerät prüfen</translation>
    </message>
    <message>
        <source>IN1_LCD_Step1_Desc</source>
        <translation>Sehen Sie auf die Anzeige des Geräts. Hat die Einrichtung geklappt, zeigt sie an, dass das Gerät mit Ihrem Funknetz verbunden ist.</translation>
    </message>
    <message>
        <source>IN1_LCD_Confirm</source>
        <translation>Das Gerät zeigt an, dass es verbunden ist</translation>
    </message>
    <message>
        <source>IN1_LCD_Note</source>
        <translation>Zeigt die Anzeige einen Fehler, gehen Sie zurück und versuchen Sie es erneut. Prüfen Sie, ob Ihr Router eingeschaltet und nicht zu weit entfernt ist.</translation>
    </message>
    <message>
        <source>IN1_LED_Title</source>
        <translation>WLAN-Leuchte prüfen</translation>
    </message>
    <message>
        <source>IN1_LED_Step1_Desc</source>
        <translation>Sehen Sie auf die WLAN-Leuchte des Geräts. Hat die Einrichtung geklappt, leuchtet sie dauerhaft.</translation>
    </message>
    <message>
        <source>IN1_LED_Confirm</source>
        <translation>Die WLAN-Leuchte leuchtet dauerhaft</translation>
    </message>
    <message>
        <source>IN1_LED_Note</source>
        <translation>Blinkt die Leuchte weiter oder erlischt sie, gehen Sie zurück und versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>IN2_Title</source>
        <translation>Netzwerkeinstellungen notieren</translation>
    </message>
    <message>
        <source>IN2_Desc</source>
        <translation>Sie benötigen den Namen und den Schlüssel Ihres Funknetzes. Notieren Sie beides, bevor Sie fortfahren.</translation>
    </message>
    <message>
        <source>IN2_SSID</source>
        <translation>Netzwerkname (SSID): der Name, den dieser Computer in seiner Liste der Funknetze zeigt.</translation>
    </message>
    <message>
        <source>IN2_Note</source>
        <translation>Netzwerkschlüssel: das Kennwort Ihres Funknetzes. Es steht oft auf einem Aufkleber am Router.</translation>
    </message>
    <message>
        <source>IN2_Confirm</source>
        <translation>Ich habe Netzwerknamen und Schlüssel notiert</translation>
    </message>
    <message>
        <source>SIN3_TIN1</source>
        <translation>Einrichtung abgeschlossen</translation>
    </message>
    <message>
        <source>SIN3_GCS1</source>
        <translation>Ihr Gerät ist jetzt mit Ihrem Funknetz verbunden.</translation>
    </message>
    <message>
        <source>SIN3_SCS1</source>
        <translation>Klicken Sie auf „Weiter“, um die Installation des Geräts fortzusetzen.</translation>
    </message>
    <message>
        <source>CP_LCD_OneLine_NetInfo_Title</source>
        <translation>Einstellungen am Gerät eingeben</translation>
    </message>
    <message>
        <source>CP_LCD_OneLine_NetInfo_Desc</source>
        <translation>Geben Sie den unten gezeigten Netzwerknamen und Schlüssel am Bedienfeld des Geräts ein.</translation>
    </message>
    <message>
        <source>CP_LCD_OneLine_NetInfo_Step1_Desc</source>
        <translation>1. Öffnen Sie am Gerät die WLAN-Einrichtung.</translation>
    </message>
    <message>
        <source>CP_LCD_OneLine_NetInfo_Step1_Way</source>
        <translation>Drücken Sie „Menü“, wählen Sie „Netzwerk“ und dann die WLAN-Einrichtung und bestätigen Sie mit OK.</translation>
    </message>
    <message>
        <source>CP_LCD_OneLine_NetInfo_Step2_Desc</source>
        <translation>2. Wählen Sie Ihren Netzwerknamen und geben Sie den Schlüssel mit den Pfeiltasten ein. Bestätigen Sie jede Eingabe mit OK.</translation>
    </message>
    <message>
        <source>CP_LCD_NetInfo_Title</source>
        <translation>Einstellungen am Gerät eingeben</translation>
    </message>
    <message>
        <source>CP_LCD_NetInfo_Desc</source>
        <translation>Geben Sie den unten gezeigten Netzwerknamen und Schlüssel am Bedienfeld des Geräts ein.</translation>
    </message>
    <message>
        <source>CP_LCD_NetInfo_Step1_Desc</source>
        <translation>1. Drücken Sie am Bedienfeld des Geräts „Menü“ und öffnen Sie die Netzwerkeinstellungen.</translation>
    </message>
    <message>
        <source>CP_LCD_NetInfo_Step2_Desc</source>
        <translation>2. Wählen Sie die WLAN-Einrichtung. Das Gerät sucht nach Funknetzen.</translation>
    </message>
    <message>
        <source>CP_LCD_NetInfo_Step3_Desc</source>
        <translation>3. Wählen Sie Ihren Netzwerknamen, geben Sie den Schlüssel mit den Pfeiltasten ein und bestätigen Sie.</translation>
    </message>
    <message>
        <source>CP_LCD_TP_NetInfo_Title</source>
        <translation>Einstellungen am Gerät eingeben</translation>
    </message>
    <message>
        <source>CP_LCD_TP_NetInfo_Desc</source>
        <translation>Geben Sie den unten gezeigten Netzwerknamen und Schlüssel am Touchscreen des Geräts ein.</translation>
    </message>
    <message>
        <source>CP_LCD_TP_NetInfo_Step1_Desc</source>
        <translation>1. Tippen Sie auf dem Touchscreen auf das WLAN-Symbol oder öffnen Sie die Netzwerkeinstellungen.</translation>
    </message>
    <message>
        <source>CP_LCD_TP_NetInfo_Step2_Desc</source>
        <translation>2. Tippen Sie auf die WLAN-Einrichtung. Das Gerät sucht nach Funknetzen.</translation>
    </message>
    <message>
        <source>CP_LCD_TP_NetInfo_Step3_Desc</source>
        <translation>3. Tippen Sie auf Ihren Netzwerknamen, geben Sie den Schlüssel ein und tippen Sie auf OK.</translation>
    </message>
    <message>
        <source>SUC1_TCU1</source>
        <translation>USB-Kabel anschließen</translation>
    </message>
    <message>
        <source>SUC1_GCU1</source>
        <translation>Verbinden Sie das Gerät mit dem USB-Kabel mit diesem Computer und schalten Sie es ein. Die Einrichtung geht von selbst weiter, sobald der Computer das Gerät findet.</translation>
    </message>
    <message>
        <source>SUC2_TDU1</source>
        <translation>USB-Kabel abziehen</translation>
    </message>
    <message>
        <source>SUC2_GDU1</source>
        <translation>Die WLAN-Einstellungen wurden gesendet. Ziehen Sie das USB-Kabel vom Gerät ab; die Einrichtung geht von selbst weiter.</translation>
    </message>
    <message>
        <source>AS1_LCD_OneLine_Title</source>
        <translation>Einrichtung per Tastendruck</translation>
    </message>
    <message>
        <source>AS1_LCD_OneLine_Desc</source>
        <translation>Verbinden Sie das Gerät mit der Einrichtungstaste Ihres Routers, ohne etwas einzugeben.</translation>
    </message>
    <message>
        <source>AS1_LCD_OneLine_Step1_Desc</source>
        <translation>1. Starten Sie am Gerät die Einrichtung per Tastendruck.</translation>
    </message>
    <message>
        <source>AS1_LCD_OneLine_Step1_Way</source>
        <translation>Drücken Sie „Menü“, wählen Sie „Netzwerk“ und dann die Einrichtung per Tastendruck und bestätigen Sie mit OK.</translation>
    </message>
    <message>
        <source>AS1_LCD_OneLine_Step2_Desc</source>
        <translation>2. Drücken Sie innerhalb von zwei Minuten die Einrichtungstaste am Router. Klicken Sie auf „Weiter“, wenn das Gerät die Verbindung anzeigt.</translation>
    </message>
    <message>
        <source>AS1_LCD_Title</source>
        <translation>Einrichtung per Tastendruck</translation>
    </message>
    <message>
        <source>AS1_LCD_Desc</source>
        <translation>Verbinden Sie das Gerät mit der Einrichtungstaste Ihres Routers, ohne etwas einzugeben.</translation>
    </message>
    <message>
        <source>AS1_LCD_Step1_Desc</source>
        <translation>1. Öffnen Sie am Bedienfeld des Geräts die Netzwerkeinstellungen.</translation>
    </message>
    <message>
        <source>AS1_LCD_Step1_Way</source>
        <translation>Drücken Sie „Menü“ und wählen Sie mit den Pfeiltasten „Netzwerk“.</translation>
    </message>
    <message>
        <source>AS1_LCD_Step2_Desc</source>
        <translation>2. Wählen Sie die Einrichtung per Tastendruck und bestätigen Sie.</translation>
    </message>
    <message>
        <source>AS1_LCD_Step3_Desc</source>
        <translation>3. Drücken Sie innerhalb von zwei Minuten die Einrichtungstaste am Router. Klicken Sie auf „Weiter“, wenn das Gerät die Verbindung anzeigt.</translation>
    </message>
    <message>
        <source>AS1_LCD_TP_Title</source>
        <translation>Einrichtung per Tastendruck</translation>
    </message>
    <message>
        <source>AS1_LCD_TP_Desc</source>
        <translation>Verbinden Sie das Gerät mit der Einrichtungstaste Ihres Routers, ohne etwas einzugeben.</translation>
    </message>
    <message>
        <source>AS1_LCD_TP_Step1_Desc</source>
        <translation>1. Öffnen Sie auf dem Touchscreen die Netzwerkeinstellungen.</translation>
    </message>
    <message>
        <source>AS1_LCD_TP_Step1_Way</source>
        <translation>Tippen Sie auf das WLAN-Symbol oder die Netzwerkeinstellungen.</translation>
    </message>
    <message>
        <source>AS1_LCD_TP_Step2_Desc</source>
        <translation>2. Tippen Sie auf die Einrichtung per Tastendruck.</translation>
    </message>
    <message>
        <source>AS1_LCD_TP_Step3_Desc</source>
        <translation>3. Drücken Sie innerhalb von zwei Minuten die Einrichtungstaste am Router. Klicken Sie auf „Weiter“, wenn das Gerät die Verbindung anzeigt.</translation>
    </message>
    <message>
        <source>AS1_LED_Title</source>
        <translation>Einrichtung per Tastendruck</translation>
    </message>
    <message>
        <source>AS1_LED_Desc</source>
        <translation>Verbinden Sie das Gerät mit der Einrichtungstaste Ihres Routers, ohne etwas einzugeben.</translation>
    </message>
    <message>
        <source>AS1_LED_Step1_Desc</source>
        <translation>1. Halten Sie die WLAN-Taste am Gerät gedrückt.</translation>
    </message>
    <message>
        <source>AS1_LED_Step1_Way</source>
        <translation>Halten Sie sie etwa drei Sekunden, bis die WLAN-Leuchte zu blinken beginnt.</translation>
    </message>
    <message>
        <source>AS1_LED_Step2_Desc</source>
        <translation>2. Drücken Sie innerhalb von zwei Minuten die Einrichtungstaste am Router. Klicken Sie auf „Weiter“, wenn die WLAN-Leuchte dauerhaft leuchtet.</translation>
    </message>
    <message>
        <source>WA300_Detecting_WLAN_Settings_Window</source>
        <translation>Funknetz dieses Computers verwenden?</translation>
    </message>
    <message>
        <source>WA300_Detecting_WLAN_Settings_Text</source>
        <translation>Dieser Computer ist mit einem Funknetz verbunden. Seine Einstellungen können an Ihr Gerät gesendet werden.</translation>
    </message>
    <message>
        <source>WA300_Detecting_WLAN_Settings_SSID_Text</source>
        <translation>Dieser Computer ist verbunden mit:</translation>
    </message>
    <message>
        <source>WA300_Detecting_WLAN_Settings_SSID</source>
        <translation>Netzwerkname (SSID):</translation>
    </message>
    <message>
        <source>WA300_Detecting_WLAN_Settings_Connect_Text</source>
        <translation>Soll Ihr Gerät dasselbe Netz verwenden?</translation>
    </message>
    <message>
        <source>WA300_Detecting_WLAN_Settings_YES</source>
        <translation>Ja, dieses Netz verwenden (empfohlen)</translation>
    </message>
    <message>
        <source>WA300_Detecting_WLAN_Settings_NO</source>
        <translation>Nein, anders einrichten</translation>
    </message>
    <message>
        <source>WA410_Enable_Wireless_Window</source>
        <translation>WLAN-Einrichtungsmodus am Gerät einschalten</translation>
    </message>
    <message>
        <source>WA410_Enable_Wireless_Desc</source>
        <translation>Schalten Sie das Gerät in den WLAN-Einrichtungsmodus, damit dieser Computer ihm die Einstellungen senden kann.</translation>
    </message>
    <message>
        <source>WA410_Enable_Wireless_Step1</source>
        <translation>Tippen Sie auf dem Touchscreen auf die Netzwerkeinstellungen, dann auf den WLAN-Einrichtungsmodus und auf OK.</translation>
    </message>
    <message>
        <source>WA410_Enable_Wireless_Note</source>
        <translation>Lassen Sie das Gerät eingeschaltet. Dieser Computer sucht bis zu vier Minuten danach und macht von selbst weiter, sobald er es findet.</translation>
    </message>
    <message>
        <source>WA420_Enable_Wireless_Window</source>
        <translation>WLAN-Einrichtungsmodus am Gerät einschalten</translation>
    </message>
    <message>
        <source>WA420_Enable_Wireless_Desc</source>
        <translation>Schalten Sie das Gerät in den WLAN-Einrichtungsmodus, damit dieser Computer ihm die Einstellungen senden kann.</translation>
    </message>
    <message>
        <source>WA420_Enable_Wireless_Step1</source>
        <translation>Drücken Sie am Bedienfeld „Menü“, wählen Sie mit den Pfeiltasten „Netzwerk“ und dann den WLAN-Einrichtungsmodus und drücken Sie OK.</translation>
    </message>
    <message>
        <source>WA420_Enable_Wireless_Note</source>
        <translation>Lassen Sie das Gerät eingeschaltet. Dieser Computer sucht bis zu vier Minuten danach und macht von selbst weiter, sobald er es findet.</translation>
    </message>
    <message>
        <source>WA430_Enable_Wireless_Window</source>
        <translation>WLAN-Einrichtungsmodus am Gerät einschalten</translation>
    </message>
    <message>
        <source>WA430_Enable_Wireless_Desc</source>
        <translation>Schalten Sie das Gerät in den WLAN-Einrichtungsmodus, damit dieser Computer ihm die Einstellungen senden kann.</translation>
    </message>
    <message>
        <source>WA430_Enable_Wireless_Step1</source>
        <translation>Drücken Sie am Bedienfeld „Menü“, wählen Sie „Netzwerk“ und dann den WLAN-Einrichtungsmodus und drücken Sie OK.</translation>
    </message>
    <message>
        <source>WA430_Enable_Wireless_Note</source>
        <translation>Lassen Sie das Gerät eingeschaltet. Dieser Computer sucht bis zu vier Minuten danach und macht von selbst weiter, sobald er es findet.</translation>
    </message>
    <message>
        <source>WA440_Enable_Wireless_Window</source>
        <translation>WLAN-Einrichtungsmodus am Gerät einschalten</translation>
    </message>
    <message>
        <source>WA440_Enable_Wireless_Desc</source>
        <translation>Schalten Sie das Gerät in den WLAN-Einrichtungsmodus, damit dieser Computer ihm die Einstellungen senden kann.</translation>
    </message>
    <message>
        <source>WA440_Enable_Wireless_Step1</source>
        <translation>Halten Sie die WLAN-Taste am Gerät etwa zehn Sekunden gedrückt, bis die WLAN-Leuchte schnell blinkt.</translation>
    </message>
    <message>
        <source>WA440_Enable_Wireless_Note</source>
        <translation>Lassen Sie das Gerät eingeschaltet. Dieser Computer sucht bis zu vier Minuten danach und macht von selbst weiter, sobald er es findet.</translation>
    </message>
    <message>
        <source>WA5000_Failed_To_Find_The_Device_Window</source>
        <translation>Das Gerät wurde nicht gefunden</translation>
    </message>
    <message>
        <source>WA5000_Failed_To_Find_The_Device_Text</source>
        <translation>Dieser Computer hat Ihr Gerät nicht gefunden. Prüfen Sie, ob das Gerät eingeschaltet, nicht zu weit entfernt und im WLAN-Einrichtungsmodus ist.</translation>
    </message>
    <message>
        <source>WA5000_Failed_To_Find_The_Device_Retry</source>
        <translation>Erneut versuchen</translation>
    </message>
    <message>
        <source>WA5000_Failed_To_Find_The_Device_Someting_Else</source>
        <translation>Anders einrichten</translation>
    </message>
    <message>
        <source>WA5100_Failed_To_Connect_Window</source>
        <translation>Die Einstellungen konnten nicht gesendet werden</translation>
    </message>
    <message>
        <source>WA5100_Failed_To_Connect_Text</source>
        <translation>Ihr Gerät wurde gefunden, aber die WLAN-Einstellungen konnten nicht gesendet werden. Klicken Sie auf „Weiter“, um eine andere Einrichtungsart zu wählen.</translation>
    </message>
    <message>
        <source>CP_NetInfo_Showkey</source>
        <translation>Zeichen anzeigen</translation>
    </message>
    <message>
        <source>CP_NetInfo_SSID</source>
        <translation>Netzwerkname (SSID):</translation>
    </message>
    <message>
        <source>CP_NetInfo_Netkey</source>
        <translation>Netzwerkschlüssel:</translation>
    </message>
</context>
</TS>
