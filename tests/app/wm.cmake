# The real program under a real window manager (Xvfb + openbox, xdotool): focus,
# activation, stacking and captions, which the offscreen platform does not show.
if(NOT VISTREL_CORE_ONLY)
  add_test(NAME wm_session_test
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/wm_session_test.sh $<TARGET_FILE:vistrel> $<TARGET_FILE:vistrel-cli>)
  set_tests_properties(wm_session_test PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 90 LABELS "gui;wm")
endif()
