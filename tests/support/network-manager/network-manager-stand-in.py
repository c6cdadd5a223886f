#!/usr/bin/python3
"""NetworkManager's D-Bus API for tests and the demo, on the bus of DBUS_SYSTEM_BUS_ADDRESS.

Loads python3-dbusmock's networkmanager template and builds the computer's Wi-Fi from a scenario
file (JSON, see README.md). Where the template differs from real NetworkManager this script models
the real shapes: GetSecrets answers {"802-11-wireless-security": {"psk": ...}}, connections carry
ipv4 settings, access points have separate WPA and RSN flags, scans update LastScan and let hidden
networks appear, and activations go through "activating" to "activated" or fail.
"""

import argparse
import json
import sys
import uuid

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

import dbusmock
import dbusmock.mockobject

MANAGER_IFACE = 'org.freedesktop.NetworkManager'
MANAGER_OBJ = '/org/freedesktop/NetworkManager'
SETTINGS_OBJ = '/org/freedesktop/NetworkManager/Settings'
SETTINGS_IFACE = 'org.freedesktop.NetworkManager.Settings'
DEVICE_IFACE = 'org.freedesktop.NetworkManager.Device'
WIRELESS_IFACE = 'org.freedesktop.NetworkManager.Device.Wireless'
AP_IFACE = 'org.freedesktop.NetworkManager.AccessPoint'
CONNECTION_IFACE = 'org.freedesktop.NetworkManager.Settings.Connection'
ACTIVE_IFACE = 'org.freedesktop.NetworkManager.Connection.Active'
STAND_IN_IFACE = 'org.freedesktop.NetworkManager.StandIn'

DEVICE_ACTIVATED, DEVICE_DISCONNECTED = 100, 30
ACTIVE_ACTIVATING, ACTIVE_ACTIVATED, ACTIVE_DEACTIVATED = 1, 2, 4

# Access point flags: privacy; pairwise TKIP/CCMP, group TKIP/CCMP, key management PSK/802.1X/SAE/OWE.
PRIVACY = 0x1
PAIR_TKIP, PAIR_CCMP, GROUP_TKIP, GROUP_CCMP = 0x4, 0x8, 0x40, 0x80
PSK, EAP, SAE, OWE = 0x100, 0x200, 0x400, 0x800

# security name -> (Flags, WpaFlags, RsnFlags, key-mgmt of a connection to it, secret field)
SECURITY = {
    'open': (0, 0, 0, None, None),
    'wep': (PRIVACY, 0, 0, 'none', 'wep-key0'),
    'wpa-ccmp': (PRIVACY, PAIR_CCMP | GROUP_CCMP | PSK, 0, 'wpa-psk', 'psk'),
    'wpa-tkip': (PRIVACY, PAIR_TKIP | GROUP_TKIP | PSK, 0, 'wpa-psk', 'psk'),
    'mixed': (PRIVACY, PAIR_TKIP | GROUP_TKIP | PSK, PAIR_CCMP | GROUP_TKIP | PSK, 'wpa-psk', 'psk'),
    'wpa2': (PRIVACY, 0, PAIR_CCMP | GROUP_CCMP | PSK, 'wpa-psk', 'psk'),
    'wpa3': (PRIVACY, 0, PAIR_CCMP | GROUP_CCMP | SAE, 'sae', 'psk'),
    'enterprise': (PRIVACY, 0, PAIR_CCMP | GROUP_CCMP | EAP, 'wpa-eap', None),
    'owe': (0, 0, PAIR_CCMP | GROUP_CCMP | OWE, 'owe', None),
}


def handler(method):
    """dbusmock runs plain functions as method bodies, not bound methods."""
    return lambda obj, *args: method(obj, *args)


class StandIn:
    """The scenario's state: networks in range, devices, stored connections, what happened."""

    def __init__(self, mock, scenario):
        self.mock = mock
        self.scenario = scenario
        self.networks = {}      # ssid -> network description (with "visible" and "path")
        self.connections = {}   # settings path -> settings dictionary
        self.volatile = set()
        self.events = []
        self.counter = 0
        self.scan_time = 1000
        self.wifi_device = None

    def next_path(self, kind):
        self.counter += 1
        return f'/org/freedesktop/NetworkManager/{kind}/{self.counter}'

    # -- building the scenario

    def build(self):
        manager = dbusmock.get_object(MANAGER_OBJ)
        manager.Set(MANAGER_IFACE, 'WirelessEnabled', dbus.Boolean(self.scenario.get('wirelessEnabled', True)))
        manager.AddMethod(MANAGER_IFACE, 'ActivateConnection', 'ooo', 'o', handler(self.activate_connection))
        manager.AddMethod(MANAGER_IFACE, 'AddAndActivateConnection2', 'a{sa{sv}}ooa{sv}', 'ooa{sv}',
                          handler(self.add_and_activate))
        manager.AddMethod(MANAGER_IFACE, 'DeactivateConnection', 'o', '', handler(self.deactivate_method))
        manager.AddMethod(STAND_IN_IFACE, 'ShowNetwork', 's', '', handler(self.show_network))
        manager.AddMethod(STAND_IN_IFACE, 'HideNetwork', 's', '', handler(self.hide_network))
        manager.AddMethod(STAND_IN_IFACE, 'Events', '', 'as', lambda _self: dbus.Array(self.events, signature='s'))
        manager.AddMethod(STAND_IN_IFACE, 'SetWirelessEnabled', 'b', '', handler(self.set_wireless_enabled))

        for device in self.scenario.get('devices', [{'interface': 'wlan0', 'type': 'wifi'}]):
            if device.get('type') == 'ethernet':
                self.add_ethernet(device)
            else:
                self.wifi_device = self.add_wifi_device(device)
        for network in self.scenario.get('networks', []):
            self.networks[network['ssid']] = dict(network)
            if network.get('visible', True):
                self.add_access_point(self.networks[network['ssid']])
        for connection in self.scenario.get('connections', []):
            path = self.store_connection(self.connection_settings(connection), connection.get('secret'))
            if connection.get('active'):
                ap = self.networks.get(connection['ssid'], {}).get('path', '/')
                self.make_active(path, self.wifi_device, ap, ACTIVE_ACTIVATED)

    def add_ethernet(self, device):
        path = self.next_path('Devices')
        self.mock.AddObject(path, DEVICE_IFACE, self.device_properties(device['interface'], 1), [])
        self.append_property(MANAGER_OBJ, MANAGER_IFACE, 'Devices', path)
        if device.get('active'):
            settings = {'connection': {'id': 'Wired', 'uuid': str(uuid.uuid4()), 'type': '802-3-ethernet'},
                        'ipv4': {'method': 'auto'}}
            self.make_active(self.store_connection(settings, None), path, '/', ACTIVE_ACTIVATED)

    def add_wifi_device(self, device):
        path = self.next_path('Devices')
        self.mock.AddObject(path, WIRELESS_IFACE, {
            'HwAddress': 'AA:BB:CC:00:11:22', 'Mode': dbus.UInt32(2), 'Bitrate': dbus.UInt32(54000),
            'WirelessCapabilities': dbus.UInt32(0x1ff),
            'AccessPoints': dbus.Array([], signature='o'),
            'ActiveAccessPoint': dbus.ObjectPath('/'),
            'LastScan': dbus.Int64(self.scan_time),
        }, [])
        obj = dbusmock.get_object(path)
        obj.AddProperties(DEVICE_IFACE, self.device_properties(device['interface'], 2))
        obj.AddMethod(WIRELESS_IFACE, 'GetAccessPoints', '', 'ao', lambda o: o.Get(WIRELESS_IFACE, 'AccessPoints'))
        obj.AddMethod(WIRELESS_IFACE, 'GetAllAccessPoints', '', 'ao',
                      lambda o: o.Get(WIRELESS_IFACE, 'AccessPoints'))
        obj.AddMethod(WIRELESS_IFACE, 'RequestScan', 'a{sv}', '', handler(self.request_scan))
        self.append_property(MANAGER_OBJ, MANAGER_IFACE, 'Devices', path)
        return path

    @staticmethod
    def device_properties(interface, device_type):
        return {'Interface': interface, 'IpInterface': interface, 'DeviceType': dbus.UInt32(device_type),
                'State': dbus.UInt32(DEVICE_DISCONNECTED), 'ActiveConnection': dbus.ObjectPath('/'),
                'Managed': True, 'Driver': 'stand-in'}

    def add_access_point(self, network):
        flags, wpa, rsn, _, _ = SECURITY[network.get('security', 'open')]
        path = self.next_path('AccessPoint')
        self.mock.AddObject(path, AP_IFACE, {
            'Ssid': dbus.ByteArray(network['ssid'].encode('utf-8')),
            'HwAddress': network.get('bssid', '02:00:00:00:00:%02x' % (self.counter % 256)),
            'Mode': dbus.UInt32(network.get('mode', 2)),
            'Flags': dbus.UInt32(network.get('flags', flags)),
            'WpaFlags': dbus.UInt32(network.get('wpaFlags', wpa)),
            'RsnFlags': dbus.UInt32(network.get('rsnFlags', rsn)),
            'Frequency': dbus.UInt32(2437), 'MaxBitrate': dbus.UInt32(54000),
            'Strength': dbus.Byte(network.get('strength', 70)), 'LastSeen': dbus.Int32(1),
        }, [])
        network['path'] = path
        self.append_property(self.wifi_device, WIRELESS_IFACE, 'AccessPoints', path)

    @staticmethod
    def connection_settings(connection):
        settings = {'connection': {'id': connection.get('id', connection['ssid']), 'uuid': str(uuid.uuid4()),
                                   'type': '802-11-wireless'},
                    '802-11-wireless': {'ssid': dbus.ByteArray(connection['ssid'].encode('utf-8')),
                                        'mode': 'infrastructure'},
                    'ipv4': {'method': connection.get('ipv4', 'auto')}}
        _, _, _, key_mgmt, _ = SECURITY[connection.get('security', 'open')]
        if key_mgmt:
            settings['802-11-wireless']['security'] = '802-11-wireless-security'
            settings['802-11-wireless-security'] = {'key-mgmt': key_mgmt}
        return settings

    def store_connection(self, settings, secret):
        path = self.next_path('Settings')
        self.connections[path] = {'settings': settings, 'secret': secret}
        self.mock.AddObject(path, CONNECTION_IFACE, {'Unsaved': False, 'Flags': dbus.UInt32(0)}, [])
        obj = dbusmock.get_object(path)
        obj.AddMethod(CONNECTION_IFACE, 'GetSettings', '', 'a{sa{sv}}', lambda o: self.public_settings(o.path))
        obj.AddMethod(CONNECTION_IFACE, 'GetSecrets', 's', 'a{sa{sv}}', handler(self.get_secrets))
        obj.AddMethod(CONNECTION_IFACE, 'Delete', '', '', lambda o: self.delete_connection(o.path))
        self.append_property(SETTINGS_OBJ, SETTINGS_IFACE, 'Connections', path)
        return path

    def public_settings(self, path):
        return dbus.Dictionary({name: dbus.Dictionary(values, signature='sv')
                                for name, values in self.connections[path]['settings'].items()},
                               signature='sa{sv}')

    def append_property(self, path, iface, name, value):
        obj = dbusmock.get_object(path)
        values = list(obj.Get(iface, name))
        values.append(dbus.ObjectPath(value))
        obj.Set(iface, name, dbus.Array(values, signature='o'))

    def remove_from_property(self, path, iface, name, value):
        obj = dbusmock.get_object(path)
        obj.Set(iface, name, dbus.Array([v for v in obj.Get(iface, name) if v != value], signature='o'))

    # -- NetworkManager's methods

    def get_secrets(self, obj, setting_name):
        entry = self.connections[obj.path]
        security = entry['settings'].get('802-11-wireless-security')
        if setting_name != '802-11-wireless-security' or security is None:
            return dbus.Dictionary({}, signature='sa{sv}')
        if entry['secret'] is None:
            raise dbus.exceptions.DBusException('No agent supplied the secrets',
                                                name='org.freedesktop.NetworkManager.AgentManager.NoSecrets')
        field = 'wep-key0' if security['key-mgmt'] == 'none' else 'psk'
        return dbus.Dictionary({'802-11-wireless-security': dbus.Dictionary({field: entry['secret']}, signature='sv')},
                               signature='sa{sv}')

    def request_scan(self, obj, _options):
        for network in self.networks.values():
            if network.get('visible', True) and 'path' not in network:
                self.add_access_point(network)
            elif not network.get('visible', True) and 'path' in network:
                self.remove_from_property(self.wifi_device, WIRELESS_IFACE, 'AccessPoints', network.pop('path'))
        self.scan_time += 1000
        scan_time = self.scan_time
        # A real scan takes a while: LastScan moves once it is done.
        GLib.timeout_add(50, lambda: obj.Set(WIRELESS_IFACE, 'LastScan', dbus.Int64(scan_time)) and False)

    def show_network(self, _obj, ssid):
        self.networks[ssid]['visible'] = True

    def hide_network(self, _obj, ssid):
        self.networks[ssid]['visible'] = False

    def set_wireless_enabled(self, obj, enabled):
        obj.Set(MANAGER_IFACE, 'WirelessEnabled', dbus.Boolean(enabled))

    def add_and_activate(self, _obj, settings, device, ap, options):
        secret = settings.get('802-11-wireless-security', {})
        key = str(secret.get('psk', secret.get('wep-key0', '')))
        stored = {name: dict(values) for name, values in settings.items() if name != '802-11-wireless-security'}
        if '802-11-wireless-security' in settings:
            stored['802-11-wireless-security'] = {k: v for k, v in secret.items() if k not in ('psk', 'wep-key0')}
        stored.setdefault('connection', {}).setdefault('uuid', str(uuid.uuid4()))
        stored['connection'].setdefault('type', '802-11-wireless')
        path = self.store_connection(stored, key or None)
        if str(options.get('persist', 'disk')) == 'volatile':
            self.volatile.add(path)
        ssid = bytes(stored.get('802-11-wireless', {}).get('ssid', b'')).decode('utf-8', 'replace')
        self.events.append(f'join {ssid} key-length {len(key)}')
        active = self.activate(path, device, key)
        return (dbus.ObjectPath(path), dbus.ObjectPath(active), dbus.Dictionary({}, signature='sv'))

    def activate_connection(self, _obj, connection, device, _specific):
        if connection not in self.connections:
            raise dbus.exceptions.DBusException('Connection not found',
                                                name='org.freedesktop.NetworkManager.UnknownConnection')
        settings = self.connections[connection]['settings']
        self.events.append(f"activate {settings['connection']['id']}")
        if device == '/':
            device = self.wifi_device
        return dbus.ObjectPath(self.activate(connection, device, self.connections[connection]['secret'] or ''))

    def activate(self, connection, device, key):
        ssid = bytes(self.connections[connection]['settings'].get('802-11-wireless', {}).get('ssid', b'')).decode()
        network = self.networks.get(ssid)
        ok = (network is not None and 'path' in network and network.get('joinable', True)
              and (network.get('security', 'open') == 'open' or key == network.get('key')))
        dev = dbusmock.get_object(device)
        previous = dev.Get(DEVICE_IFACE, 'ActiveConnection')
        if previous != '/':
            self.deactivate(previous)
        ap = network['path'] if ok else '/'
        active = self.make_active(connection, device, ap, ACTIVE_ACTIVATING)
        GLib.timeout_add(50, lambda: self.finish_activation(active, device, ap, ok) and False)
        return active

    def finish_activation(self, active, device, ap, ok):
        if not ok:
            self.events.append('join failed')
            self.deactivate(active)
            return
        dbusmock.get_object(active).Set(ACTIVE_IFACE, 'State', dbus.UInt32(ACTIVE_ACTIVATED))
        dev = dbusmock.get_object(device)
        dev.Set(DEVICE_IFACE, 'State', dbus.UInt32(DEVICE_ACTIVATED))
        if WIRELESS_IFACE in dev.props:
            dev.Set(WIRELESS_IFACE, 'ActiveAccessPoint', dbus.ObjectPath(ap))

    def make_active(self, connection, device, ap, state):
        settings = self.connections[connection]['settings']
        path = self.next_path('ActiveConnection')
        self.mock.AddObject(path, ACTIVE_IFACE, {
            'Connection': dbus.ObjectPath(connection), 'SpecificObject': dbus.ObjectPath(ap),
            'Id': settings['connection']['id'], 'Uuid': settings['connection']['uuid'],
            'Type': settings['connection']['type'], 'Devices': dbus.Array([dbus.ObjectPath(device)], signature='o'),
            'State': dbus.UInt32(state), 'Default': False, 'Vpn': False,
        }, [])
        self.append_property(MANAGER_OBJ, MANAGER_IFACE, 'ActiveConnections', path)
        dev = dbusmock.get_object(device)
        dev.Set(DEVICE_IFACE, 'ActiveConnection', dbus.ObjectPath(path))
        if state == ACTIVE_ACTIVATED:
            dev.Set(DEVICE_IFACE, 'State', dbus.UInt32(DEVICE_ACTIVATED))
            if WIRELESS_IFACE in dev.props:
                dev.Set(WIRELESS_IFACE, 'ActiveAccessPoint', dbus.ObjectPath(ap))
        return path

    def deactivate_method(self, _obj, active):
        if active not in dbusmock.mockobject.objects:
            raise dbus.exceptions.DBusException('Not active',
                                                name='org.freedesktop.NetworkManager.ConnectionNotActive')
        self.deactivate(active)

    def deactivate(self, active):
        obj = dbusmock.get_object(active)
        obj.Set(ACTIVE_IFACE, 'State', dbus.UInt32(ACTIVE_DEACTIVATED))
        connection = obj.Get(ACTIVE_IFACE, 'Connection')
        for device in obj.Get(ACTIVE_IFACE, 'Devices'):
            dev = dbusmock.get_object(device)
            if dev.Get(DEVICE_IFACE, 'ActiveConnection') == active:
                dev.Set(DEVICE_IFACE, 'ActiveConnection', dbus.ObjectPath('/'))
                dev.Set(DEVICE_IFACE, 'State', dbus.UInt32(DEVICE_DISCONNECTED))
                if WIRELESS_IFACE in dev.props:
                    dev.Set(WIRELESS_IFACE, 'ActiveAccessPoint', dbus.ObjectPath('/'))
        self.remove_from_property(MANAGER_OBJ, MANAGER_IFACE, 'ActiveConnections', active)
        self.mock.RemoveObject(active)
        # NetworkManager forgets a volatile connection once it is no longer active.
        if connection in self.volatile:
            self.delete_connection(connection)

    def delete_connection(self, path):
        self.events.append(f"delete {self.connections[path]['settings']['connection']['id']}")
        self.volatile.discard(path)
        # Deleting a connection in use ends it first.
        manager = dbusmock.get_object(MANAGER_OBJ)
        for active in list(manager.Get(MANAGER_IFACE, 'ActiveConnections')):
            if dbusmock.get_object(active).Get(ACTIVE_IFACE, 'Connection') == path:
                self.deactivate(active)
        del self.connections[path]
        self.remove_from_property(SETTINGS_OBJ, SETTINGS_IFACE, 'Connections', path)
        self.mock.RemoveObject(path)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--scenario', required=True, help='JSON file describing the computer\'s Wi-Fi')
    parser.add_argument('--ready', help='file written once the stand-in serves the bus')
    arguments = parser.parse_args()
    with open(arguments.scenario, encoding='utf-8') as scenario_file:
        scenario = json.load(scenario_file)

    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SystemBus()
    bus_name = dbus.service.BusName(MANAGER_IFACE, bus, do_not_queue=True)
    mock = dbusmock.mockobject.DBusMockObject(bus_name, '/org/freedesktop',
                                              dbusmock.mockobject.OBJECT_MANAGER_IFACE, {}, None, True)
    dbusmock.mockobject.objects['/org/freedesktop'] = mock
    mock.AddTemplate('networkmanager', {})
    StandIn(mock, scenario).build()
    if arguments.ready:
        with open(arguments.ready, 'w', encoding='utf-8') as ready:
            ready.write('ready\n')
    loop = GLib.MainLoop()
    bus.add_signal_receiver(loop.quit, signal_name='Disconnected', path='/org/freedesktop/DBus/Local',
                            dbus_interface='org.freedesktop.DBus.Local')
    loop.run()


if __name__ == '__main__':
    sys.exit(main())
