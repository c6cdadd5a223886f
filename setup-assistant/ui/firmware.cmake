# The firmware update screen, a library of its own that the Ondara executable links.
add_library(qn_ondara_firmware_ui STATIC
    ${CMAKE_CURRENT_LIST_DIR}/FirmUpdateView.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FirmUpdateView.h
    ${CMAKE_CURRENT_LIST_DIR}/FirmUpdateView.ui)
target_include_directories(qn_ondara_firmware_ui PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(qn_ondara_firmware_ui PUBLIC qn_setup_assistant Qt6::Widgets)
