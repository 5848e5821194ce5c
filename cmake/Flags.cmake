# Warnings, sanitizers and checks shared by every target.
function(mw_target_flags target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(MW_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

if(MW_CHECKED)
  add_compile_definitions(MW_CHECKED=1)
endif()

if(MW_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
