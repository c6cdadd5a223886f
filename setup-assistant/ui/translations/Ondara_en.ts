<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>QN</name>
    <message>
        <source>BTN_NEXT</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>BTN_CANCEL</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>BTN_CLOSE</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>BTN_OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>BTN_WEB</source>
        <translation>WEB</translation>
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
        <translation>Refresh</translation>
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
        <translation>Customize...</translation>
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
</context>
</TS>
