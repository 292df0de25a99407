# Warnings and floating-point rules for every target. Contraction into fused
# multiply-adds is off: the layout's pixel positions depend on each product
# and sum being rounded on its own.
add_compile_options(-Wall -Wextra -ffp-contract=off)

if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(i.86|x86)$")
  # double must mean IEEE double; the x87 unit is left to long double.
  add_compile_options(-msse2 -mfpmath=sse)
endif()

if(WIN32)
  # Self-contained executables: nothing to install beside them under Wine
  # or on a user's machine.
  add_link_options(-static -static-libgcc -static-libstdc++)
endif()

if(DAYWANE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
