<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>QN</name>
    <message>
        <source>BTN_NEXT</source>
        <translation>&amp;Next</translation>
    </message>
    <message>
        <source>BTN_CANCEL</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>BTN_CLOSE</source>
        <translation>&amp;Close</translation>
    </message>
    <message>
        <source>BTN_OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>BTN_WEB</source>
        <translation>Open &amp;Help Page</translation>
    </message>
    <message>
        <source>USAGEINFORMATION_TITLE</source>
        <translation>Usage Information</translation>
    </message>
    <message>
        <source>USAGEINFORMATION_DESCRIPTION</source>
        <translation>Please read the privacy policy below.</translation>
    </message>
    <message>
        <source>USAGEINFORMATION_BUTTON</source>
        <translation>Send information about the installation to help improve our products</translation>
    </message>
    <message>
        <source>USAGEINFORMATION_AGREE_BUTTON</source>
        <translation>I accept the terms of the privacy policy</translation>
    </message>
    <message>
        <source>AGREEMENT_SENTENCE_1</source>
        <translation>We collect which connection type and which model you choose during the installation.</translation>
    </message>
    <message>
        <source>AGREEMENT_SENTENCE_2</source>
        <translation>The information contains no names, addresses or passwords.</translation>
    </message>
    <message>
        <source>AGREEMENT_SENTENCE_3</source>
        <translation>It is sent only when you allow it with the box below.</translation>
    </message>
    <message>
        <source>AGREEMENT_SENTENCE_4</source>
        <translation>You can change your answer the next time you run this program.</translation>
    </message>
    <message>
        <source>AGREEMENT_SENTENCE_5</source>
        <translation>The information is kept for at most 72 hours before it is sent.</translation>
    </message>
    <message>
        <source>INST_TXT_MODEL</source>
        <translation>Select Your Model</translation>
    </message>
    <message>
        <source>INST_TXT_MODEL_DESC</source>
        <translation>Choose the model you want to set up.</translation>
    </message>
    <message>
        <source>INST_TXT_CONNECTIONTYPE</source>
        <translation>Connection Type</translation>
    </message>
    <message>
        <source>INST_TXT_CONNECTIONTYPE_DESC</source>
        <translation>Choose how the device is connected to this computer.</translation>
    </message>
    <message>
        <source>INST_TXT_WIFI</source>
        <translation>Wireless Network Connection</translation>
    </message>
    <message>
        <source>INST_TXT_ETHERNET</source>
        <translation>Wired Network Connection (Ethernet)</translation>
    </message>
    <message>
        <source>INST_TXT_USB</source>
        <translation>Local Connection (USB)</translation>
    </message>
    <message>
        <source>INST_TXT_BLUETOOTH</source>
        <translation>Bluetooth Connection</translation>
    </message>
    <message>
        <source>INST_TXT_WIFI_Option</source>
        <translation>Wireless Network Connection (Option)</translation>
    </message>
    <message>
        <source>INST_TXT_DEVLIST</source>
        <translation>Select Your Device</translation>
    </message>
    <message>
        <source>INST_TXT_DEVICE</source>
        <translation>Device</translation>
    </message>
    <message>
        <source>INST_TXT_CONNECTION</source>
        <translation>Connection</translation>
    </message>
    <message>
        <source>INST_TXT_IPADDRESS</source>
        <translation>IP Address</translation>
    </message>
    <message>
        <source>INST_TXT_REFRESH</source>
        <translation>&amp;Refresh</translation>
    </message>
    <message>
        <source>INST_WAIT</source>
        <translation>Searching for devices...</translation>
    </message>
    <message>
        <source>KOC_LOG_TITLE</source>
        <translation>Product Research Program</translation>
    </message>
    <message>
        <source>KOC_LOG_DESC</source>
        <translation>Your device can send usage information to help us improve our products.</translation>
    </message>
    <message>
        <source>KOC_LOG_POLICYLINK</source>
        <translation>Privacy Policy</translation>
    </message>
    <message>
        <source>KOC_LOG_CUSTOMIZE_BTN</source>
        <translation>Custo&amp;mize…</translation>
    </message>
    <message>
        <source>KOC_LOG_ENABLE_MESSAGE</source>
        <translation>Turn the program on?</translation>
    </message>
    <message>
        <source>KOC_LOG_DISABLE_MESSAGE</source>
        <translation>Turn the program off?</translation>
    </message>
    <message>
        <source>APP_MENU_SETTING</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>INST_TXT_ALERT_OSMAX</source>
        <translation>The drivers on this medium do not support %1 yet.
Please look on the printer maker&apos;s website for drivers for your system.</translation>
    </message>
    <message>
        <source>INST_TXT_ALERT_OSMIN</source>
        <translation>This computer runs %1; the drivers on this medium need version %@ or later.
Please update your system, then start the setup again.</translation>
    </message>
    <message>
        <source>INST_TXT_ALERT_WIFI_DEVICENOTFOUND</source>
        <translation>No printer could be found on the network.

</translation>
    </message>
    <message>
        <source>INST_TXT_ALERT_DEVICENOTFOUND_DESC1</source>
        <translation>No printer could be found on USB.</translation>
    </message>
    <message>
        <source>INST_TXT_ALERT_DEVICENOTFOUND_DESC2</source>
        <translation>Check that the USB cable is plugged in at both ends.</translation>
    </message>
    <message>
        <source>INST_TXT_ALERT_DEVICENOTFOUND_DESC3</source>
        <translation>Click “Open Help Page” to read how to connect the printer to your network.

</translation>
    </message>
    <message>
        <source>INST_TXT_ALERT_DEVICENOTFOUND</source>
        <translation>Device not found</translation>
    </message>
    <message>
        <source>INST_TXT_ALERT_CONFIRM_DEVICENOTFOUND_WIFI</source>
        <translation>Make sure the printer is switched on and connected, then search again with Refresh.</translation>
    </message>
    <message>
        <source>BS_BTN_KVE</source>
        <translation>Veltro Editor</translation>
    </message>
    <message>
        <source>KVE_DESC1_TEXT</source>
        <translation>Veltro Editor lets you create, edit and print labels. Downloading and installing it needs an internet connection.</translation>
    </message>
    <message>
        <source>BS_BTN_PRA</source>
        <translation>Printaro</translation>
    </message>
    <message>
        <source>PRINTARO_DESC1_TEXT</source>
        <translation>Printaro lets you print, scan and run your workflows from your printer. Downloading and installing it needs an internet connection.</translation>
    </message>
    <message>
        <source>PRINTARO_BTN</source>
        <translation>&amp;Open the Download Page</translation>
    </message>
    <message>
        <source>INST_TXT_ALERT_FIRMUPDATE_TITLE</source>
        <translation>Firmware Update Available</translation>
    </message>
    <message>
        <source>INST_TXT_ALERT_FIRMUPDATE_DESC</source>
        <translation>New firmware is available for your printer. Click Update to download and install it.</translation>
    </message>
    <message>
        <source>BTN_UPDATE</source>
        <translation>&amp;Update</translation>
    </message>
    <message>
        <source>INST_TITLE_ALERT_ERROR_FIRMUPDATE</source>
        <translation>Firmware Update Failed</translation>
    </message>
    <message>
        <source>INST_DESCRIPTOIN_ALERT_ERROR_FIRMUPDATE</source>
        <translation>The update could not be downloaded. Check the network connection and try again.</translation>
    </message>
    <message>
        <source>AGREEMENT_TITLE</source>
        <translation>Privacy Policy</translation>
    </message>
    <message>
        <source>AGREEMENT_DESCRIPTION</source>
        <translation>This privacy policy covers the information this setup assistant collects while it installs your printer.</translation>
    </message>
    <message>
        <source>INST_TXT_MOBILEAPP2_DOWNLOAD_DESC</source>
        <translation>Scan the QR code with your phone or tablet to get the mobile app, then set up and use the printer from it.</translation>
    </message>
    <message>
        <source>INST_MOBILEAPP_DOWNLOAD_TITLE</source>
        <translation>Set Up from Your Phone</translation>
    </message>
    <message>
        <source>INST_TXT_ALERT_OS</source>
        <translation>This system version is not supported.
The software cannot be installed.</translation>
    </message>
    <message>
        <source>APP_MENU_ABOUT</source>
        <translation>About Ondara</translation>
    </message>
    <message>
        <source>APP_MENU_FILE</source>
        <translation>File</translation>
    </message>
    <message>
        <source>APP_MENU_HELP</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>APP_MENU_QUIT</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>INST_TXT_SETUPCOMPLETE</source>
        <translation>Setup Complete</translation>
    </message>
    <message>
        <source>INST_TXT_SETUPCOMPLETE_DESC</source>
        <translation>The printer driver is installed. You can now print from your applications.</translation>
    </message>
    <message>
        <source>BS_BTN_ONLINEREGIST</source>
        <translation>Register Your Printer Online</translation>
    </message>
    <message>
        <source>INST_TXT_INSTALL_FAILED_STATUS</source>
        <translation>The installer %1 ended with status %2.</translation>
    </message>
    <message>
        <source>INST_TXT_INSTALL_STOPPED</source>
        <translation>The installer %1 was stopped before it finished.</translation>
    </message>
    <message>
        <source>INST_TXT_INSTALL_NOT_STARTED</source>
        <translation>The installer could not be started.</translation>
    </message>
    <message>
        <source>INST_TXT_ALERT_INSTALL_FAILED</source>
        <translation>The driver could not be installed.</translation>
    </message>
    <message>
        <source>BTN_RETRY</source>
        <translation>&amp;Retry</translation>
    </message>
    <message>
        <source>INST_TXT_INSTALLING</source>
        <translation>Installing the driver...</translation>
    </message>
    <message>
        <source>INST_TXT_CONNECTION_WIRELESS</source>
        <translation>Wireless network</translation>
    </message>
    <message>
        <source>INST_TXT_CONNECTION_WIRED</source>
        <translation>Wired network</translation>
    </message>
    <message>
        <source>INST_TXT_LOCATION</source>
        <translation>Location</translation>
    </message>
    <message>
        <source>INST_TXT_DEVLIST_DESC</source>
        <translation>Choose your printer in the list, then click Next. If it is not listed, make sure it is switched on and click Refresh, or add it by its address.</translation>
    </message>
    <message>
        <source>INST_TXT_ADD_BY_ADDRESS</source>
        <translation>Add by A&amp;ddress…</translation>
    </message>
    <message>
        <source>INST_TXT_DEVLIST_SEARCHING</source>
        <translation>Searching for devices…</translation>
    </message>
    <message>
        <source>INST_TXT_DEVLIST_EMPTY</source>
        <translation>No devices found</translation>
    </message>
    <message>
        <source>INST_TXT_ASKING_ADDRESS</source>
        <translation>Asking the device at %1…</translation>
    </message>
    <message>
        <source>INST_TXT_ADDRESS_NOT_RESOLVED</source>
        <translation>No address is known for %1. Check the name and try again.</translation>
    </message>
    <message>
        <source>INST_TXT_ADDRESS_NO_ANSWER</source>
        <translation>No device answered at %1. Make sure the printer is switched on and connected to the network, and check the address.</translation>
    </message>
    <message>
        <source>INST_TXT_ADDRESS_OTHER_MODEL</source>
        <translation>The device at %1 is a %2. This software sets up other models.</translation>
    </message>
    <message>
        <source>INST_TXT_ADDRESS_OTHER_CONNECTION</source>
        <translation>The %2 at %1 is connected by another kind of connection than the one you chose.</translation>
    </message>
    <message>
        <source>INST_TXT_ADDRESS_NOT_ADDED</source>
        <translation>The device was not added</translation>
    </message>
    <message>
        <source>INST_TXT_ADD_BY_ADDRESS_TITLE</source>
        <translation>Add by Address</translation>
    </message>
    <message>
        <source>INST_TXT_ADD_BY_ADDRESS_PROMPT</source>
        <translation>Host name or IP address of the printer:</translation>
    </message>
    <message>
        <source>INST_TXT_ADD_BY_ADDRESS_HINT</source>
        <translation>For example printer.local, 192.168.1.20 or fd00::20</translation>
    </message>
    <message>
        <source>BTN_ADD</source>
        <translation>&amp;Add</translation>
    </message>
    <message>
        <source>INST_TXT_FIRMUPDATE_DEVICE</source>
        <translation>Printer: %1</translation>
    </message>
    <message>
        <source>INST_TXT_FIRMUPDATE_PART_BOTH</source>
        <translation>Firmware %1: version %2 installed, version %3 available</translation>
    </message>
    <message>
        <source>INST_TXT_FIRMUPDATE_PART_OFFERED</source>
        <translation>Firmware %1: version %2 available</translation>
    </message>
    <message>
        <source>INST_TXT_FIRMUPDATE_PART_INSTALLED</source>
        <translation>Firmware %1: version %2 installed</translation>
    </message>
    <message>
        <source>INST_TXT_FIRMUPDATE_ERROR_STORE</source>
        <translation>The update could not be saved in your Downloads folder. Make sure the folder exists and the disk has free space, then try again.</translation>
    </message>
    <message>
        <source>INST_TXT_FIRMUPDATE_ERROR_IMAGE</source>
        <translation>The downloaded update could not be opened; it may be damaged. Try again.</translation>
    </message>
    <message>
        <source>INST_TXT_FIRMUPDATE_ERROR_PACKAGE</source>
        <translation>The downloaded update contains no installer package. Try again later.</translation>
    </message>
    <message>
        <source>INST_TXT_FIRMUPDATE_ERROR_SIGNATURE</source>
        <translation>The downloaded update is not signed by the printer’s maker, so it was not installed.</translation>
    </message>
    <message>
        <source>INST_TXT_FIRMUPDATE_ERROR_INSTALL</source>
        <translation>The installer did not finish, so the update tool was not installed. Try again.</translation>
    </message>
    <message>
        <source>INST_TXT_FIRMUPDATE_DOWNLOADING</source>
        <translation>Downloading the update: %1 %</translation>
    </message>
    <message>
        <source>INST_TXT_FIRMUPDATE_INSTALLING</source>
        <translation>Installing the update tool…</translation>
    </message>
    <message>
        <source>INST_TXT_FIRMUPDATE_DONE</source>
        <translation>The firmware update tool is installed. Start it to bring your printer up to date, then click Next.</translation>
    </message>
    <message>
        <source>INST_TXT_FIRMUPDATE_FAILED</source>
        <translation>The update failed. %1</translation>
    </message>
    <message>
        <source>INST_TXT_MOBILEAPP_QRCODE</source>
        <translation>QR code that leads to the mobile app</translation>
    </message>
    <message>
        <source>INST_TXT_ADDRESS_UNKNOWN_MODEL</source>
        <translation>The device at %1 does not tell which model it is, so it cannot be set up here.</translation>
    </message>
    <message>
        <source>INST_TXT_DEVLIST_DESC_USB</source>
        <translation>Choose your printer in the list, then click Next. If it is not listed, make sure it is switched on and its USB cable is plugged in at both ends, then click Refresh.</translation>
    </message>
    <message>
        <source>BTN_PRINT_TEST_PAGE</source>
        <translation>&amp;Print Test Page</translation>
    </message>
    <message>
        <source>INST_TXT_PRINTER_ADDING</source>
        <translation>Adding the printer “%1” to this computer…</translation>
    </message>
    <message>
        <source>INST_TXT_PRINTER_NO_DRIVER</source>
        <translation>The printer “%1” was not added to this computer: the driver package has no driver for it, and it offers no driverless printing. Add it in the system&apos;s printer settings with a driver from the printer&apos;s maker.</translation>
    </message>
    <message>
        <source>INST_TXT_PRINTER_ADDED</source>
        <translation>The printer “%1” is ready: it was added to this computer as “%2”.</translation>
    </message>
    <message>
        <source>INST_TXT_PRINTER_REUSED</source>
        <translation>The printer “%1” was already set up on this computer as “%2”. That printer is used.</translation>
    </message>
    <message>
        <source>INST_TXT_PRINTER_NOT_PERMITTED</source>
        <translation>The printer “%1” could not be added: your account may not manage printers. Ask an administrator for printer administration rights (the lpadmin group), then choose Retry.</translation>
    </message>
    <message>
        <source>INST_TXT_PRINTER_UNREACHABLE</source>
        <translation>The printer “%1” could not be added: the print service of this computer (CUPS) does not answer. Start it, then choose Retry.</translation>
    </message>
    <message>
        <source>INST_TXT_PRINTER_FAILED</source>
        <translation>The printer “%1” could not be added. The print service answered:</translation>
    </message>
    <message>
        <source>INST_TXT_TESTPAGE_PRINTING</source>
        <translation>Printing the test page…</translation>
    </message>
    <message>
        <source>INST_TXT_TESTPAGE_PRINTED</source>
        <translation>The test page has been printed.</translation>
    </message>
    <message>
        <source>INST_TXT_TESTPAGE_WAITING</source>
        <translation>The test page has been sent and is still waiting to be printed. The printer&apos;s queue in the system&apos;s printer settings shows how it goes on.</translation>
    </message>
    <message>
        <source>INST_TXT_TESTPAGE_FAILED</source>
        <translation>The test page could not be printed. Check that the printer is on and connected, then print it again. The print service answered:</translation>
    </message>
</context>
</TS>
