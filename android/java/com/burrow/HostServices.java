package com.burrow;

/**
 * What stands behind the host's static operations: the ad SDK and the store channel on a phone,
 * the recording test host on the desktop. The activity forwards every operation here by name.
 */
public interface HostServices {
  /** One static operation of {@link HostMainActivity}, with its arguments in order. */
  void call(String method, Object... args);

  /** The activity's ad type: 0 no ads, 1..3 the pacing class. */
  int ggtype();

  /** The activity's language type: 1 Chinese, 2 English. */
  int languageType();

  /** Serves nothing and answers 0: a host before its services are set. */
  HostServices NONE =
      new HostServices() {
        @Override
        public void call(String method, Object... args) {}

        @Override
        public int ggtype() {
          return 0;
        }

        @Override
        public int languageType() {
          return 0;
        }
      };
}
