<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>QN</name>
    <message>
        <source>WS98070010</source>
        <translation>Cancel the wireless setup?</translation>
    </message>
    <message>
        <source>WS98070020</source>
        <translation>The printer&apos;s wireless settings have not been changed yet.</translation>
    </message>
    <message>
        <source>WS98070050</source>
        <translation>If you exit now, the printer keeps its current settings.</translation>
    </message>
    <message>
        <source>WS98070030</source>
        <translation>To go on with the setup, click Resume.</translation>
    </message>
    <message>
        <source>WS98070040</source>
        <translation>To quit the setup, click Exit.</translation>
    </message>
    <message>
        <source>WS99010090</source>
        <translation>Resume</translation>
    </message>
    <message>
        <source>WS99010030</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>WS05060010</source>
        <translation>This network is not secured</translation>
    </message>
    <message>
        <source>WS05060040</source>
        <translation>Network name:</translation>
    </message>
    <message>
        <source>WS05060020</source>
        <translation>Data on this network is sent without encryption.</translation>
    </message>
    <message>
        <source>WS05060021</source>
        <translation>Others nearby may be able to read what your printer sends and receives.</translation>
    </message>
    <message>
        <source>WS05060030</source>
        <translation>Click OK to use this network anyway, or Cancel to choose another one.</translation>
    </message>
    <message>
        <source>WS99010010</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>WS99010020</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>WS98160010</source>
        <translation>The printer cannot be reached</translation>
    </message>
    <message>
        <source>WS98160020</source>
        <translation>The computer could not talk to the printer over the USB cable.</translation>
    </message>
    <message>
        <source>WS98160030</source>
        <translation>Check that the printer is switched on and connected to this computer with the USB cable, then try again.</translation>
    </message>
    <message>
        <source>WS98050010</source>
        <translation>The network key has the wrong length</translation>
    </message>
    <message>
        <source>WS98050020</source>
        <translation>A WEP network key must be one of these:</translation>
    </message>
    <message>
        <source>WS98050030</source>
        <translation>5 or 13 characters (letters, digits and symbols), or</translation>
    </message>
    <message>
        <source>WS98050060</source>
        <translation>10 or 26 hexadecimal digits (0–9 and A–F).</translation>
    </message>
    <message>
        <source>WS98050040</source>
        <translation>You find the key in your wireless router&apos;s settings.</translation>
    </message>
    <message>
        <source>WS98050050</source>
        <translation>Please enter it again.</translation>
    </message>
    <message>
        <source>WS98060010</source>
        <translation>The network key contains characters that are not allowed</translation>
    </message>
    <message>
        <source>WS98060020</source>
        <translation>A WEP network key of 10 or 26 characters is written in hexadecimal digits.</translation>
    </message>
    <message>
        <source>WS98060030</source>
        <translation>Use only the digits 0 to 9</translation>
    </message>
    <message>
        <source>WS98060040</source>
        <translation>and the letters A to F.</translation>
    </message>
    <message>
        <source>WS98060050</source>
        <translation>You find the key in your wireless router&apos;s settings.</translation>
    </message>
    <message>
        <source>WS98060060</source>
        <translation>Please enter it again.</translation>
    </message>
    <message>
        <source>WS98100010</source>
        <translation>The network key has the wrong length</translation>
    </message>
    <message>
        <source>WS98100020</source>
        <translation>A WPA network key has 8 to 63 characters, or exactly 64 hexadecimal digits. Please check the key and enter it again.</translation>
    </message>
    <message>
        <source>WS05030010</source>
        <translation>The printer is looking for wireless networks. This can take a minute…</translation>
    </message>
    <message>
        <source>WS08010010</source>
        <translation>The settings are being sent to the printer. Please wait…</translation>
    </message>
    <message>
        <source>WS01000010</source>
        <translation>Wireless Setup over USB</translation>
    </message>
    <message>
        <source>WS98170010</source>
        <translation>This printer&apos;s wireless LAN is not available.</translation>
    </message>
    <message>
        <source>WS98170020</source>
        <translation>Connect the printer with a USB cable or to a wired network instead.</translation>
    </message>
    <message>
        <source>WS02010020</source>
        <translation>This tool connects your printer to your wireless network. It sends the settings over the USB cable, so keep the printer connected and switched on.</translation>
    </message>
    <message>
        <source>WS01000040</source>
        <translation>1.0.0</translation>
    </message>
    <message>
        <source>WS02010010</source>
        <translation>Welcome</translation>
    </message>
    <message>
        <source>WS05040020</source>
        <translation>These are the networks your printer can see. Select the one it should join, then click Next.</translation>
    </message>
    <message>
        <source>WS99010070</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>WS99010100</source>
        <translation>Advanced…</translation>
    </message>
    <message>
        <source>WS99010130</source>
        <translation>How do I find my network name?</translation>
    </message>
    <message>
        <source>WS05040080</source>
        <translation>Network with an access point (router)</translation>
    </message>
    <message>
        <source>WS05040090</source>
        <translation>Direct connection between devices (ad hoc)</translation>
    </message>
    <message>
        <source>WS05040100</source>
        <translation>Your network is not in the list? Click Advanced to enter its name yourself.</translation>
    </message>
    <message>
        <source>WS05040010</source>
        <translation>Choose a Wireless Network</translation>
    </message>
    <message>
        <source>WS05040030</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>WS05040040</source>
        <translation>Network Name</translation>
    </message>
    <message>
        <source>WS05040050</source>
        <translation>Channel</translation>
    </message>
    <message>
        <source>WS05040200</source>
        <translation>Band</translation>
    </message>
    <message>
        <source>WS05040070</source>
        <translation>Signal</translation>
    </message>
    <message>
        <source>WS05040210</source>
        <translation>2.4 GHz</translation>
    </message>
    <message>
        <source>WS05040220</source>
        <translation>5 GHz</translation>
    </message>
    <message>
        <source>WS05040230</source>
        <translation>2.4 GHz and 5 GHz</translation>
    </message>
    <message>
        <source>WS99010050</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>WS99010040</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>WS99010060</source>
        <translation>Help</translation>
    </message>
</context>
</TS>
