# Checks of the generated pictures, font sheets and backdrop texts. They are
# pure Python, so the sanitizer build skips them.
if(NOT VORL_SANITIZE)
  set(images_checker ${CMAKE_CURRENT_SOURCE_DIR}/check_images.py)
  add_test(NAME images_check
    COMMAND ${VORL_PYTHON} ${images_checker} ${CMAKE_BINARY_DIR}/data)
  add_test(NAME images_checks_catch_faults
    COMMAND ${VORL_PYTHON} ${images_checker} --self-test)
  add_test(NAME images_deterministic
    COMMAND ${VORL_PYTHON} ${images_checker} --regenerate
            ${CMAKE_SOURCE_DIR}/tools/images/generate.py ${CMAKE_BINARY_DIR}/data)
  set_tests_properties(images_check images_deterministic PROPERTIES TIMEOUT 300)
endif()
