#include "SnmpCommunity.h"

#include "Settings.h"

#include <mutex>
#include <set>
#include <string>

namespace {

// Keeps one copy of every community text ever configured, so a pointer handed to the engine never
// dangles when a setting changes while another thread is encoding with the old value.
const char *intern(const QString &value)
{
    static std::mutex lock;
    static std::set<std::string> texts;
    const std::lock_guard<std::mutex> guard(lock);
    return texts.insert(value.toStdString()).first->c_str();
}

}   // namespace

const char *snmpCommunityForQNAsIs()
{
    return intern(
        Settings::instance().string(QStringLiteral("SNMPCommunityQNAsIs"), QStringLiteral("moorland")));
}

const char *snmpCommunityForOem()
{
    return intern(Settings::instance().string(QStringLiteral("SNMPCommunityOem"), QStringLiteral("cobalty")));
}
