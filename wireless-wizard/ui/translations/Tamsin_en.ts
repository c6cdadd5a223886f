<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>QN</name>
    <message>
        <source>BASE_TB1</source>
        <translation>Wireless LAN Setup</translation>
    </message>
    <message>
        <source>BASE_BH1</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>BASE_WPS</source>
        <translation>Use Push Button</translation>
    </message>
    <message>
        <source>BASE_BC1</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>BASE_BB1</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>BASE_BN1</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>BASE_BF1</source>
        <translation>Finish</translation>
    </message>
    <message>
        <source>WA4001_MS2</source>
        <translation>Exit the wireless setup?</translation>
    </message>
    <message>
        <source>WA4001_MS3</source>
        <translation>If you exit now, your device is not set up for your wireless network. You can run the setup again later.</translation>
    </message>
    <message>
        <source>WA4000_Exit_Setup_Resume_Button</source>
        <translation>Continue Setup</translation>
    </message>
    <message>
        <source>WA4000_Exit_Setup_Exit_Button</source>
        <translation>Exit Setup</translation>
    </message>
    <message>
        <source>WA0310_Description</source>
        <translation>The wizard sends the network name (SSID) and network key this computer uses to your device. For a short time this computer leaves your wireless network to talk to the device directly; afterwards it joins your network again. Choose the other option if your device should use a different network.</translation>
    </message>
    <message>
        <source>WA0310_OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>WA500_Progress_Bar_Window</source>
        <translation>Sending the wireless settings to your device. This can take a few minutes…</translation>
    </message>
    <message>
        <source>WA501_Progress_Bar_Window</source>
        <translation>Looking for your device…</translation>
    </message>
    <message>
        <source>SSW_USB_Title</source>
        <translation>Choose How to Set Up the Wireless Connection</translation>
    </message>
    <message>
        <source>SSW_USB_MainMessage</source>
        <translation>Your device needs the name and the key of your wireless network.</translation>
    </message>
    <message>
        <source>SSW_USB_Question</source>
        <translation>Do you have a USB cable to connect the device to this computer for a short time?</translation>
    </message>
    <message>
        <source>SSW_USB_HaveUSB_YES</source>
        <translation>Yes, I have a USB cable</translation>
    </message>
    <message>
        <source>SSW_USB_HaveUSB_NO</source>
        <translation>No, I do not have a USB cable</translation>
    </message>
    <message>
        <source>SSW_USB_HaveUSB_YES_Note</source>
        <translation>The settings are sent to the device over the cable. This is the easiest way.</translation>
    </message>
    <message>
        <source>SSW_USB_HaveUSB_NO_Note</source>
        <translation>You enter the settings on the device&apos;s control panel or use the push button on your router.</translation>
    </message>
    <message>
        <source>SSW_USBCPAS_Title</source>
        <translation>Choose a Setup Method</translation>
    </message>
    <message>
        <source>SSW_USBCPAS_MainMessage</source>
        <translation>Choose how your device gets the settings of your wireless network.</translation>
    </message>
    <message>
        <source>SSW_USBCPAS_SelectMethod</source>
        <translation>Setup method:</translation>
    </message>
    <message>
        <source>SSW_USBCPAS_SelectMethod_USB</source>
        <translation>With a USB cable</translation>
    </message>
    <message>
        <source>SSW_USBCPAS_SelectMethod_CP</source>
        <translation>On the device&apos;s control panel</translation>
    </message>
    <message>
        <source>SSW_USBCPAS_SelectMethod_AS</source>
        <translation>With the push button on your router</translation>
    </message>
    <message>
        <source>SSW_CPAS_Title</source>
        <translation>Choose a Setup Method</translation>
    </message>
    <message>
        <source>SSW_CPAS_MainMessage</source>
        <translation>Choose how your device gets the settings of your wireless network.</translation>
    </message>
    <message>
        <source>SSW_CPAS_SelectMethod</source>
        <translation>Setup method:</translation>
    </message>
    <message>
        <source>SSW_CPAS_SelectMethod_CP</source>
        <translation>On the device&apos;s control panel</translation>
    </message>
    <message>
        <source>SSW_CPAS_SelectMethod_AS</source>
        <translation>With the push button on your router</translation>
    </message>
    <message>
        <source>IN1_LCD_Title</source>
        <translation>Check the Connection on the Device</translation>
    </message>
    <message>
        <source>IN1_LCD_Step1_Desc</source>
        <translation>Look at the device&apos;s display. When the setup has worked, it shows that the device is connected to your wireless network.</translation>
    </message>
    <message>
        <source>IN1_LCD_Confirm</source>
        <translation>The device shows that it is connected</translation>
    </message>
    <message>
        <source>IN1_LCD_Note</source>
        <translation>If the display shows an error, go back and try again. Check that your router is switched on and not too far away.</translation>
    </message>
    <message>
        <source>IN1_LED_Title</source>
        <translation>Check the Wireless Light</translation>
    </message>
    <message>
        <source>IN1_LED_Step1_Desc</source>
        <translation>Look at the wireless light on the device. When the setup has worked, the light stays on.</translation>
    </message>
    <message>
        <source>IN1_LED_Confirm</source>
        <translation>The wireless light stays on</translation>
    </message>
    <message>
        <source>IN1_LED_Note</source>
        <translation>If the light keeps flashing or goes off, go back and try again.</translation>
    </message>
    <message>
        <source>IN2_Title</source>
        <translation>Note Down Your Network Settings</translation>
    </message>
    <message>
        <source>IN2_Desc</source>
        <translation>You will need the name and the key of your wireless network. Write them down before you go on.</translation>
    </message>
    <message>
        <source>IN2_SSID</source>
        <translation>Network name (SSID): the name this computer shows in its list of wireless networks.</translation>
    </message>
    <message>
        <source>IN2_Note</source>
        <translation>Network key: the password of your wireless network. It is often printed on a label on your router.</translation>
    </message>
    <message>
        <source>IN2_Confirm</source>
        <translation>I have noted down the network name and key</translation>
    </message>
    <message>
        <source>SIN3_TIN1</source>
        <translation>Setup Complete</translation>
    </message>
    <message>
        <source>SIN3_GCS1</source>
        <translation>Your device is now connected to your wireless network.</translation>
    </message>
    <message>
        <source>SIN3_SCS1</source>
        <translation>Click Next to go on installing the device.</translation>
    </message>
    <message>
        <source>CP_LCD_OneLine_NetInfo_Title</source>
        <translation>Enter the Settings on the Device</translation>
    </message>
    <message>
        <source>CP_LCD_OneLine_NetInfo_Desc</source>
        <translation>Enter the network name and key shown below on the device&apos;s control panel.</translation>
    </message>
    <message>
        <source>CP_LCD_OneLine_NetInfo_Step1_Desc</source>
        <translation>1. Open the wireless setup on the device.</translation>
    </message>
    <message>
        <source>CP_LCD_OneLine_NetInfo_Step1_Way</source>
        <translation>Press Menu, choose Network, then the wireless setup, and confirm with OK.</translation>
    </message>
    <message>
        <source>CP_LCD_OneLine_NetInfo_Step2_Desc</source>
        <translation>2. Choose your network name and enter the network key with the arrow keys. Confirm each entry with OK.</translation>
    </message>
    <message>
        <source>CP_LCD_NetInfo_Title</source>
        <translation>Enter the Settings on the Device</translation>
    </message>
    <message>
        <source>CP_LCD_NetInfo_Desc</source>
        <translation>Enter the network name and key shown below on the device&apos;s control panel.</translation>
    </message>
    <message>
        <source>CP_LCD_NetInfo_Step1_Desc</source>
        <translation>1. On the device&apos;s control panel, press Menu and open the network settings.</translation>
    </message>
    <message>
        <source>CP_LCD_NetInfo_Step2_Desc</source>
        <translation>2. Choose the wireless setup. The device looks for wireless networks.</translation>
    </message>
    <message>
        <source>CP_LCD_NetInfo_Step3_Desc</source>
        <translation>3. Choose your network name, enter the network key with the cursor keys and confirm.</translation>
    </message>
    <message>
        <source>CP_LCD_TP_NetInfo_Title</source>
        <translation>Enter the Settings on the Device</translation>
    </message>
    <message>
        <source>CP_LCD_TP_NetInfo_Desc</source>
        <translation>Enter the network name and key shown below on the device&apos;s touch screen.</translation>
    </message>
    <message>
        <source>CP_LCD_TP_NetInfo_Step1_Desc</source>
        <translation>1. On the touch screen, tap the wireless symbol or open the network settings.</translation>
    </message>
    <message>
        <source>CP_LCD_TP_NetInfo_Step2_Desc</source>
        <translation>2. Tap the wireless setup. The device looks for wireless networks.</translation>
    </message>
    <message>
        <source>CP_LCD_TP_NetInfo_Step3_Desc</source>
        <translation>3. Tap your network name, type the network key and tap OK.</translation>
    </message>
    <message>
        <source>SUC1_TCU1</source>
        <translation>Connect the USB Cable</translation>
    </message>
    <message>
        <source>SUC1_GCU1</source>
        <translation>Connect the device to this computer with the USB cable and switch it on. The setup goes on by itself once the computer finds the device.</translation>
    </message>
    <message>
        <source>SUC2_TDU1</source>
        <translation>Disconnect the USB Cable</translation>
    </message>
    <message>
        <source>SUC2_GDU1</source>
        <translation>The wireless settings have been sent. Disconnect the USB cable from the device; the setup goes on by itself.</translation>
    </message>
    <message>
        <source>AS1_LCD_OneLine_Title</source>
        <translation>Set Up with the Push Button</translation>
    </message>
    <message>
        <source>AS1_LCD_OneLine_Desc</source>
        <translation>Use the setup button on your router to connect the device without typing anything.</translation>
    </message>
    <message>
        <source>AS1_LCD_OneLine_Step1_Desc</source>
        <translation>1. Start the push-button setup on the device.</translation>
    </message>
    <message>
        <source>AS1_LCD_OneLine_Step1_Way</source>
        <translation>Press Menu, choose Network, then the push-button setup, and confirm with OK.</translation>
    </message>
    <message>
        <source>AS1_LCD_OneLine_Step2_Desc</source>
        <translation>2. Within two minutes, press the setup button on your router. Click Next when the device shows that it is connected.</translation>
    </message>
    <message>
        <source>AS1_LCD_Title</source>
        <translation>Set Up with the Push Button</translation>
    </message>
    <message>
        <source>AS1_LCD_Desc</source>
        <translation>Use the setup button on your router to connect the device without typing anything.</translation>
    </message>
    <message>
        <source>AS1_LCD_Step1_Desc</source>
        <translation>1. On the device&apos;s control panel, open the network settings.</translation>
    </message>
    <message>
        <source>AS1_LCD_Step1_Way</source>
        <translation>Press Menu and choose Network with the cursor keys.</translation>
    </message>
    <message>
        <source>AS1_LCD_Step2_Desc</source>
        <translation>2. Choose the push-button setup and confirm.</translation>
    </message>
    <message>
        <source>AS1_LCD_Step3_Desc</source>
        <translation>3. Within two minutes, press the setup button on your router. Click Next when the device shows that it is connected.</translation>
    </message>
    <message>
        <source>AS1_LCD_TP_Title</source>
        <translation>Set Up with the Push Button</translation>
    </message>
    <message>
        <source>AS1_LCD_TP_Desc</source>
        <translation>Use the setup button on your router to connect the device without typing anything.</translation>
    </message>
    <message>
        <source>AS1_LCD_TP_Step1_Desc</source>
        <translation>1. On the touch screen, open the network settings.</translation>
    </message>
    <message>
        <source>AS1_LCD_TP_Step1_Way</source>
        <translation>Tap the wireless symbol or the network settings.</translation>
    </message>
    <message>
        <source>AS1_LCD_TP_Step2_Desc</source>
        <translation>2. Tap the push-button setup.</translation>
    </message>
    <message>
        <source>AS1_LCD_TP_Step3_Desc</source>
        <translation>3. Within two minutes, press the setup button on your router. Click Next when the device shows that it is connected.</translation>
    </message>
    <message>
        <source>AS1_LED_Title</source>
        <translation>Set Up with the Push Button</translation>
    </message>
    <message>
        <source>AS1_LED_Desc</source>
        <translation>Use the setup button on your router to connect the device without typing anything.</translation>
    </message>
    <message>
        <source>AS1_LED_Step1_Desc</source>
        <translation>1. Hold down the wireless button on the device.</translation>
    </message>
    <message>
        <source>AS1_LED_Step1_Way</source>
        <translation>Keep it pressed for about three seconds, until the wireless light starts flashing.</translation>
    </message>
    <message>
        <source>AS1_LED_Step2_Desc</source>
        <translation>2. Within two minutes, press the setup button on your router. Click Next when the wireless light stays on.</translation>
    </message>
    <message>
        <source>WA300_Detecting_WLAN_Settings_Window</source>
        <translation>Use This Computer&apos;s Wireless Network?</translation>
    </message>
    <message>
        <source>WA300_Detecting_WLAN_Settings_Text</source>
        <translation>This computer is connected to a wireless network. Its settings can be sent to your device.</translation>
    </message>
    <message>
        <source>WA300_Detecting_WLAN_Settings_SSID_Text</source>
        <translation>This computer is connected to:</translation>
    </message>
    <message>
        <source>WA300_Detecting_WLAN_Settings_SSID</source>
        <translation>Network name (SSID):</translation>
    </message>
    <message>
        <source>WA300_Detecting_WLAN_Settings_Connect_Text</source>
        <translation>Should your device use the same network?</translation>
    </message>
    <message>
        <source>WA300_Detecting_WLAN_Settings_YES</source>
        <translation>Yes, use this network (recommended)</translation>
    </message>
    <message>
        <source>WA300_Detecting_WLAN_Settings_NO</source>
        <translation>No, set up another way</translation>
    </message>
    <message>
        <source>WA410_Enable_Wireless_Window</source>
        <translation>Switch On the Device&apos;s Wireless Setup Mode</translation>
    </message>
    <message>
        <source>WA410_Enable_Wireless_Desc</source>
        <translation>Put the device in wireless setup mode so this computer can send it the settings.</translation>
    </message>
    <message>
        <source>WA410_Enable_Wireless_Step1</source>
        <translation>On the touch screen, tap the network settings, then the wireless setup mode, and tap OK.</translation>
    </message>
    <message>
        <source>WA410_Enable_Wireless_Note</source>
        <translation>Leave the device switched on. This computer looks for it for up to four minutes and goes on by itself when it finds it.</translation>
    </message>
    <message>
        <source>WA420_Enable_Wireless_Window</source>
        <translation>Switch On the Device&apos;s Wireless Setup Mode</translation>
    </message>
    <message>
        <source>WA420_Enable_Wireless_Desc</source>
        <translation>Put the device in wireless setup mode so this computer can send it the settings.</translation>
    </message>
    <message>
        <source>WA420_Enable_Wireless_Step1</source>
        <translation>On the control panel, press Menu, choose Network and then the wireless setup mode with the cursor keys, and press OK.</translation>
    </message>
    <message>
        <source>WA420_Enable_Wireless_Note</source>
        <translation>Leave the device switched on. This computer looks for it for up to four minutes and goes on by itself when it finds it.</translation>
    </message>
    <message>
        <source>WA430_Enable_Wireless_Window</source>
        <translation>Switch On the Device&apos;s Wireless Setup Mode</translation>
    </message>
    <message>
        <source>WA430_Enable_Wireless_Desc</source>
        <translation>Put the device in wireless setup mode so this computer can send it the settings.</translation>
    </message>
    <message>
        <source>WA430_Enable_Wireless_Step1</source>
        <translation>On the control panel, press Menu, choose Network, then the wireless setup mode, and press OK.</translation>
    </message>
    <message>
        <source>WA430_Enable_Wireless_Note</source>
        <translation>Leave the device switched on. This computer looks for it for up to four minutes and goes on by itself when it finds it.</translation>
    </message>
    <message>
        <source>WA440_Enable_Wireless_Window</source>
        <translation>Switch On the Device&apos;s Wireless Setup Mode</translation>
    </message>
    <message>
        <source>WA440_Enable_Wireless_Desc</source>
        <translation>Put the device in wireless setup mode so this computer can send it the settings.</translation>
    </message>
    <message>
        <source>WA440_Enable_Wireless_Step1</source>
        <translation>Hold down the wireless button on the device for about ten seconds, until the wireless light flashes quickly.</translation>
    </message>
    <message>
        <source>WA440_Enable_Wireless_Note</source>
        <translation>Leave the device switched on. This computer looks for it for up to four minutes and goes on by itself when it finds it.</translation>
    </message>
    <message>
        <source>WA5000_Failed_To_Find_The_Device_Window</source>
        <translation>The Device Was Not Found</translation>
    </message>
    <message>
        <source>WA5000_Failed_To_Find_The_Device_Text</source>
        <translation>This computer could not find your device. Check that the device is switched on, not too far from this computer and in wireless setup mode.</translation>
    </message>
    <message>
        <source>WA5000_Failed_To_Find_The_Device_Retry</source>
        <translation>Try again</translation>
    </message>
    <message>
        <source>WA5000_Failed_To_Find_The_Device_Someting_Else</source>
        <translation>Set up another way</translation>
    </message>
    <message>
        <source>WA5100_Failed_To_Connect_Window</source>
        <translation>The Settings Could Not Be Sent</translation>
    </message>
    <message>
        <source>WA5100_Failed_To_Connect_Text</source>
        <translation>Your device was found, but the wireless settings could not be sent to it. Click Next to choose another way to set it up.</translation>
    </message>
    <message>
        <source>CP_NetInfo_Showkey</source>
        <translation>Show characters</translation>
    </message>
    <message>
        <source>CP_NetInfo_SSID</source>
        <translation>Network name (SSID):</translation>
    </message>
    <message>
        <source>CP_NetInfo_Netkey</source>
        <translation>Network key:</translation>
    </message>
</context>
</TS>
