"""When a tone was first heard after a moment of the clock, from a whole recording whose
last sample was heard when the recorder stopped."""

from measure import desktop_session as ds, tones

RATE = ds.SAMPLE_RATE


class Recording:
    def __init__(self, path, stopped_at):
        self.samples = tones.read_recording(path)
        self.stopped_at = stopped_at

    def index_at(self, moment):
        return len(self.samples) - int(round((self.stopped_at - moment) * RATE))

    def moment_of(self, index):
        return self.stopped_at - (len(self.samples) - index) / RATE

    def onset(self, moment, frequency, within=3.0):
        """The clock time of the first sample of the frequency's tone that begins after the
        moment, looking that many seconds on; None when it is not heard."""
        after = self.index_at(moment)
        # From a little before, so that the tone playing at the moment stays one of its own.
        first = max(0, after - RATE // 4)
        piece = self.samples[first:after + int(within * RATE)]
        for seg in tones.heard(tones.segments(piece, RATE)):
            index = first + int(round(seg["start"] * RATE))
            if index > after and tones.same_frequency(seg["frequency"], frequency):
                return self.moment_of(index)
        return None
