# SPDX-License-Identifier: MIT
include $(sort $(wildcard $(BR2_EXTERNAL_QUORVIK_PATH)/package/*/*.mk))
