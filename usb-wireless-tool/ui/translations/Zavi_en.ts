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
        <translation>A WPA network key has 8 to 63 characters. Please check the key and enter it again.</translation>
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
    <message>
        <source>WS51000020</source>
        <translation>Use the network this computer is on?</translation>
    </message>
    <message>
        <source>WS51000030</source>
        <translation>This computer is connected to a wireless network. The printer can join the same network with the same security settings.</translation>
    </message>
    <message>
        <source>WS51000040</source>
        <translation>Network name:</translation>
    </message>
    <message>
        <source>WS51000050</source>
        <translation>What would you like to do?</translation>
    </message>
    <message>
        <source>WS51000060</source>
        <translation>Set up the printer on this network</translation>
    </message>
    <message>
        <source>WS51000070</source>
        <translation>Choose another network</translation>
    </message>
    <message>
        <source>WS51000010</source>
        <translation>This Computer&apos;s Network</translation>
    </message>
    <message>
        <source>WS43000010</source>
        <translation>Enter the network key</translation>
    </message>
    <message>
        <source>WS43000020</source>
        <translation>Type the key (password) of the wireless network. Capital and small letters count as different.</translation>
    </message>
    <message>
        <source>WS06000050</source>
        <translation>Network key:</translation>
    </message>
    <message>
        <source>WS43000000</source>
        <translation>Network Key</translation>
    </message>
    <message>
        <source>WS99010140</source>
        <translation>Where do I find the network key?</translation>
    </message>
    <message>
        <source>WS06000020</source>
        <translation>Choose the security of the network</translation>
    </message>
    <message>
        <source>WS06000070</source>
        <translation>Network name:</translation>
    </message>
    <message>
        <source>WS06000030</source>
        <translation>Authentication:</translation>
    </message>
    <message>
        <source>WS06000080</source>
        <translation>Inner authentication:</translation>
    </message>
    <message>
        <source>WS06000040</source>
        <translation>Encryption:</translation>
    </message>
    <message>
        <source>WS06000010</source>
        <translation>Security</translation>
    </message>
    <message>
        <source>WS44000020</source>
        <translation>Choose how the printer proves itself and checks the network</translation>
    </message>
    <message>
        <source>WS44000030</source>
        <translation>Network name:</translation>
    </message>
    <message>
        <source>WS44000040</source>
        <translation>Client certificate:</translation>
    </message>
    <message>
        <source>WS44000050</source>
        <translation>Server certificate check:</translation>
    </message>
    <message>
        <source>WS44000060</source>
        <translation>Server ID:</translation>
    </message>
    <message>
        <source>WS44000010</source>
        <translation>Certificates</translation>
    </message>
    <message>
        <source>WS44000051</source>
        <translation>Do not check</translation>
    </message>
    <message>
        <source>WS44000052</source>
        <translation>Check with the CA certificate</translation>
    </message>
    <message>
        <source>WS44000053</source>
        <translation>Check with the CA certificate and the server ID</translation>
    </message>
    <message>
        <source>WS21000020</source>
        <translation>Enter the user ID and password</translation>
    </message>
    <message>
        <source>WS21000030</source>
        <translation>Network name:</translation>
    </message>
    <message>
        <source>WS21000040</source>
        <translation>The network signs the printer in with these details. Your network administrator can tell you what to enter.</translation>
    </message>
    <message>
        <source>WS21000050</source>
        <translation>User ID:</translation>
    </message>
    <message>
        <source>WS21000060</source>
        <translation>Password:</translation>
    </message>
    <message>
        <source>WS21000010</source>
        <translation>User ID and Password</translation>
    </message>
    <message>
        <source>WS05020020</source>
        <translation>Enter the name of the wireless network</translation>
    </message>
    <message>
        <source>WS05020030</source>
        <translation>Network name (SSID):</translation>
    </message>
    <message>
        <source>WS05020010</source>
        <translation>Network Name</translation>
    </message>
    <message>
        <source>WS07000020</source>
        <translation>Check the settings before they are sent to the printer</translation>
    </message>
    <message>
        <source>WS07000090</source>
        <translation>Network name:</translation>
    </message>
    <message>
        <source>WS07000060</source>
        <translation>Connection:</translation>
    </message>
    <message>
        <source>WS07000230</source>
        <translation>Authentication:</translation>
    </message>
    <message>
        <source>WS07000280</source>
        <translation>Inner authentication:</translation>
    </message>
    <message>
        <source>WS07000240</source>
        <translation>Encryption:</translation>
    </message>
    <message>
        <source>WS07000270</source>
        <translation>Change IP Address…</translation>
    </message>
    <message>
        <source>WS07000010</source>
        <translation>Confirm Settings</translation>
    </message>
    <message>
        <source>WS07000190</source>
        <translation>IP address:</translation>
    </message>
    <message>
        <source>WS07000200</source>
        <translation>Subnet mask:</translation>
    </message>
    <message>
        <source>WS07000210</source>
        <translation>Gateway:</translation>
    </message>
    <message>
        <source>WS07000150</source>
        <translation>Automatic (DHCP)</translation>
    </message>
    <message>
        <source>WS07000080</source>
        <translation>Ad hoc</translation>
    </message>
    <message>
        <source>WS07000220</source>
        <translation>channel</translation>
    </message>
    <message>
        <source>WS07000070</source>
        <translation>Through an access point</translation>
    </message>
    <message>
        <source>WS04000020</source>
        <translation>How should the printer get its IP address?</translation>
    </message>
    <message>
        <source>WS04000030</source>
        <translation>Automatically (DHCP)</translation>
    </message>
    <message>
        <source>WS04000050</source>
        <translation>Use this static IP address:</translation>
    </message>
    <message>
        <source>WS04000060</source>
        <translation>IP address:</translation>
    </message>
    <message>
        <source>WS04000070</source>
        <translation>Subnet mask:</translation>
    </message>
    <message>
        <source>WS04000080</source>
        <translation>Gateway:</translation>
    </message>
    <message>
        <source>WS04000010</source>
        <translation>IP Address</translation>
    </message>
    <message>
        <source>WS46000330</source>
        <translation>The printer could not find the network.</translation>
    </message>
    <message>
        <source>WS46000340</source>
        <translation>Check that your wireless router is switched on and within reach of the printer.</translation>
    </message>
    <message>
        <source>WS46000350</source>
        <translation>Then click Try Again and choose the network again.</translation>
    </message>
    <message>
        <source>WS46000430</source>
        <translation>The network did not accept the network key.</translation>
    </message>
    <message>
        <source>WS46000440</source>
        <translation>Check the network key and the security settings of your wireless router, then click Try Again.</translation>
    </message>
    <message>
        <source>WS46000530</source>
        <translation>The network did not let the printer sign in.</translation>
    </message>
    <message>
        <source>WS46000540</source>
        <translation>Check the user ID, password and certificate settings with your network administrator, then click Try Again.</translation>
    </message>
    <message>
        <source>WS46000630</source>
        <translation>The printer could not get an IP address on this network.</translation>
    </message>
    <message>
        <source>WS46000640</source>
        <translation>Check the IP address settings, then click Try Again.</translation>
    </message>
    <message>
        <source>WS46000230</source>
        <translation>The printer could not connect to the wireless network.</translation>
    </message>
    <message>
        <source>WS46000240</source>
        <translation>Check the network name and the security settings.</translation>
    </message>
    <message>
        <source>WS46000250</source>
        <translation>If your router admits only known devices, add the printer&apos;s address to its list:</translation>
    </message>
    <message>
        <source>WS46000280</source>
        <translation>MAC address: </translation>
    </message>
    <message>
        <source>WS46000260</source>
        <translation>Then click Try Again.</translation>
    </message>
    <message>
        <source>WS46000020</source>
        <translation>The printer could not join the network</translation>
    </message>
    <message>
        <source>WS46000010</source>
        <translation>Setup Failed</translation>
    </message>
    <message>
        <source>WS99010150</source>
        <translation>Try Again</translation>
    </message>
    <message>
        <source>WS99020100</source>
        <translation>Open system</translation>
    </message>
    <message>
        <source>WS99020110</source>
        <translation>Shared key</translation>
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
        <translation>None</translation>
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
        <translation>None</translation>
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
        <translation>Dynamic WEP</translation>
    </message>
    <message>
        <source>WS99020250</source>
        <translation>TKIP or AES (automatic)</translation>
    </message>
    <message>
        <source>WS01000050</source>
        <translation>Looking for the printer on the USB cable…</translation>
    </message>
</context>
</TS>
