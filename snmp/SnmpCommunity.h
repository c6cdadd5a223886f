#pragma once

// The two configured communities: settings "SNMPCommunityQNAsIs" (devices of the own brand, also
// the initial community) and "SNMPCommunityOem" (other brands). Each call reads its setting; the
// text returned stays valid for the life of the process, as the engine keeps only the pointer.
const char *snmpCommunityForQNAsIs();
const char *snmpCommunityForOem();
