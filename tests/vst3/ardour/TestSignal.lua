ardour {
	["type"]    = "dsp",
	name        = "Grimlift Test Signal",
	category    = "Utility",
	license     = "MIT",
	author      = "Velmo",
	description = [[A fixed stereo test signal that depends only on the session sample: silence while the transport stands, so that whatever follows starts from rest.]]
}

function dsp_ioconfig ()
	return { { audio_in = 2, audio_out = 2 } }
end

-- While rolling: a hash of the session sample and the channel, in four
-- levels that change every quarter second (48 kHz), from quiet to loud
-- enough to drive the pedal hard.
function dsp_run (ins, outs, n_samples)
	local rolling = Session:transport_rolling ()
	local pos = Session:transport_sample ()
	for c = 1, 2 do
		local a = outs[c]:array ()
		for i = 1, n_samples do
			if rolling then
				local n = pos + i
				local h = (n * 2654435761 + c * 40503) & 0xffffffff
				h = h ~ (h >> 15)
				h = (h * 2246822519) & 0xffffffff
				h = h ~ (h >> 13)
				local level = 0.05 + 0.9 * ((n // 12000) % 4) / 3
				a[i] = (h / 2147483648.0 - 1.0) * level
			else
				a[i] = 0.0
			end
		end
	end
end
