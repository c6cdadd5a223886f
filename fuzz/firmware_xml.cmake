# The firmware update server's answer (XML to values, the answer's lists) and the device's
# firmware lines.
qn_add_fuzzer(firmware_xml SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/FirmwareXmlFuzzer.cpp LIBS qn_setup_assistant)
