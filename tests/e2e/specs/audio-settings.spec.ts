import { expect, test } from './fixtures';

// The test desktop's PulseAudio (scripts/test-env): speaker "VirtualSpeaker", microphone "VirtualMic".
test.describe('Audio devices on AI Settings', () => {
  test('lists the real devices with the system defaults', async ({ host, page }) => {
    await page.goto(host.pageUrl('main'));
    await page.getByRole('button', { name: 'AI Settings' }).click();
    await expect(page.getByRole('heading', { name: 'AI Settings' })).toBeVisible();
    const microphone = page.getByLabel('Microphone', { exact: true });
    const systemAudio = page.getByLabel('System audio', { exact: true });
    await expect(systemAudio.locator('option').first()).toHaveText('System default (VirtualSpeaker)');
    await expect(systemAudio.locator('option', { hasText: 'MicFeed' })).toHaveCount(1);
    await expect(microphone.locator('option').first()).toHaveText('System default (VirtualMic)');
    // A monitor is the speaker's loopback, not a microphone.
    await expect(microphone.locator('option', { hasText: /Monitor/ })).toHaveCount(0);

    await microphone.selectOption({ label: 'VirtualMic' });
    await page.getByRole('button', { name: 'Save changes' }).click();
    await expect(page.getByRole('status').filter({ hasText: 'Saved' })).toBeVisible();
    const saved = await host.invoke('get_settings');
    expect((saved.value as { audio: { microphoneDeviceId: string } }).audio.microphoneDeviceId).toBe('pulse:virt_mic');
  });
});
