# Warnings, sanitizers and checks shared by every target.
function(mw_target_flags target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(MW_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# Code compiled into the plug-in. GCC marks some inline statics as unique symbols, which would
# keep the library mapped after dlclose; the host unloads plug-ins, so they stay ordinary.
function(mw_plugin_flags target)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -fno-gnu-unique)
  endif()
endfunction()

if(MW_CHECKED)
  add_compile_definitions(MW_CHECKED=1)
endif()

if(MW_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
