qn_add_fuzzer(pjl_reply SOURCES PjlReplyFuzzer.cpp LIBS qn_device)
